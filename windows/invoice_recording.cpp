#include "invoice_recording.h"

#include "arith/ledger.h"
#include "rental_summary_window.h"

void RecordInvoiceInSummary(rental::RentalLedger& ledger, const InvoiceOnDisplay& invoice) {
    frmSummaryPage& summary = frmSummaryPage::ShowSummary();
    const rental::LedgerEntry entry = ledger.RecordInvoice(
        invoice.customerName.toStdString(), invoice.carNumber.toStdString(),
        invoice.totalRentalCharge.toStdString(), invoice.dailyCharge.toStdString(),
        invoice.mileageCharge.toStdString());
    summary.PrintSummaryLine(QString::fromStdString(entry.summaryLine));
    summary.SetIncomeTotals(QString::fromStdString(entry.totalDailyRentalIncome),
                            QString::fromStdString(entry.totalMileageIncome),
                            QString::fromStdString(entry.totalRentalIncome));
}
