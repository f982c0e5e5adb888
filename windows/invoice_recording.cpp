#include "windows/invoice_recording.h"

#include "arith/ledger.h"
#include "windows/rental_summary_window.h"

void RecordInvoiceInSummary(rental::RentalLedger& ledger, const InvoiceOnDisplay& invoice) {
    frmSummaryPage& summary = frmSummaryPage::ShowSummary();
    const std::string name = invoice.customerName.toStdString();
    const std::string car = invoice.carNumber.toStdString();
    const rental::LedgerEntry entry = ledger.RecordInvoice(
        name, car, invoice.totalRentalCharge.toStdString(), invoice.dailyCharge.toStdString(),
        invoice.mileageCharge.toStdString());
    // The name and the car are the clerk's: they are drawn isolated from the fixed words.
    // They are looked for as the line holds them (a lone surrogate became U+FFFD there).
    summary.PrintSummaryLine(QString::fromStdString(entry.summaryLine),
                             {QString::fromStdString(name), QString::fromStdString(car)});
    const QString daily = QString::fromStdString(entry.totalDailyRentalIncome);
    const QString mileage = QString::fromStdString(entry.totalMileageIncome);
    const QString rental = QString::fromStdString(entry.totalRentalIncome);
    summary.SetIncomeTotals(daily, mileage, rental);
    // The new line and totals a sighted clerk sees in the summary, a blind clerk hears there.
    summary.AnnounceWhenActive(
        QStringLiteral("%1. Total daily rental income %2, total mileage income %3, total rental "
                       "income %4")
            .arg(QString::fromStdString(entry.summaryLine).trimmed(), daily, mileage, rental));
}
