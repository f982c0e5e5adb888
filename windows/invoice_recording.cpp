#include "windows/invoice_recording.h"

#include "arith/ledger.h"
#include "windows/rental_summary_window.h"

#include <initializer_list>
#include <string_view>

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

/// A line as the summary prints it, and where the clerk's parts stand in it.
struct PrintedLine {
    QString text;
    QList<TextSpan> typed;
};

// Each piece of the entry's line is converted on its own, so that the place of the typed
// name and car in the text is known, never searched for.
PrintedLine LineOf(const rental::LedgerEntry& entry) {
    const std::string_view line = entry.summaryLine;
    PrintedLine printed;
    std::size_t at = 0;
    for (const rental::TextPart& part : {entry.customer, entry.car}) {
        printed.text += FromUtf8(line.substr(at, part.offset - at));
        const qsizetype start = printed.text.size();
        printed.text += FromUtf8(line.substr(part.offset, part.length));
        printed.typed.append({start, printed.text.size()});
        at = part.offset + part.length;
    }
    printed.text += FromUtf8(line.substr(at));
    return printed;
}

} // namespace

void RecordInvoiceInSummary(rental::RentalLedger& ledger, const InvoiceOnDisplay& invoice) {
    frmSummaryPage& summary = frmSummaryPage::ShowSummary();
    const rental::LedgerEntry entry = ledger.RecordInvoice(
        invoice.customerName.toStdString(), invoice.carNumber.toStdString(),
        invoice.totalRentalCharge.toStdString(), invoice.dailyCharge.toStdString(),
        invoice.mileageCharge.toStdString());
    // The name and the car are the clerk's: they are drawn isolated from the fixed words.
    const PrintedLine line = LineOf(entry);
    summary.PrintSummaryLine(line.text, line.typed);
    const QString daily = QString::fromStdString(entry.totalDailyRentalIncome);
    const QString mileage = QString::fromStdString(entry.totalMileageIncome);
    const QString rental = QString::fromStdString(entry.totalRentalIncome);
    summary.SetIncomeTotals(daily, mileage, rental);
    // The new line and totals a sighted clerk sees in the summary, a blind clerk hears there.
    summary.AnnounceWhenActive(
        QStringLiteral("%1. Total daily rental income %2, total mileage income %3, total rental "
                       "income %4")
            .arg(line.text.trimmed(), daily, mileage, rental));
}
