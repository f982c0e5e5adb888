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
    summary.SetIncomeTotals(QString::fromStdString(entry.totalDailyRentalIncome),
                            QString::fromStdString(entry.totalMileageIncome),
                            QString::fromStdString(entry.totalRentalIncome));
}
