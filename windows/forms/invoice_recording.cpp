#include "windows/forms/invoice_recording.h"

#include "arith/ledger.h"
#include "windows/forms/rental_summary_window.h"

#include <initializer_list>
#include <string_view>

namespace rental::windows {

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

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

namespace {

// A pasted megabyte is not read out, and the amount after it still is.
QString SpokenLine(const PrintedLine& line) {
    constexpr qsizetype MostSpoken = 200;
    const QStringView text(line.text);
    QString spoken;
    qsizetype at = 0;
    for (const TextSpan& part : line.typed) {
        spoken += text.sliced(at, part.start - at);
        QStringView typed = text.sliced(part.start, part.end - part.start);
        if (typed.size() > MostSpoken) {
            typed =
                typed.first(typed[MostSpoken - 1].isHighSurrogate() ? MostSpoken - 1 : MostSpoken);
            spoken += typed;
            spoken += QChar(0x2026); // …
        } else {
            spoken += typed;
        }
        at = part.end;
    }
    spoken += text.sliced(at);
    return spoken.trimmed();
}

} // namespace

QString RecordingAnnouncement(const PrintedLine& line, const rental::LedgerEntry& entry) {
    return QStringLiteral("%1. Total daily rental income %2, total mileage income %3, total "
                          "rental income %4")
        .arg(SpokenLine(line), QString::fromStdString(entry.totalDailyRentalIncome),
             QString::fromStdString(entry.totalMileageIncome),
             QString::fromStdString(entry.totalRentalIncome));
}

void RecordInvoiceInSummary(rental::RentalLedger& ledger, const InvoiceOnDisplay& invoice) {
    frmSummaryPage& summary = frmSummaryPage::ShowSummary();
    const rental::LedgerEntry entry = ledger.RecordInvoice(
        invoice.customerName.toStdString(), invoice.carNumber.toStdString(),
        invoice.totalRentalCharge.toStdString(), invoice.dailyCharge.toStdString(),
        invoice.mileageCharge.toStdString());
    // The name and the car are the clerk's: they are drawn isolated from the fixed words.
    const PrintedLine line = LineOf(entry);
    summary.PrintSummaryLine(line.text, line.typed);
    summary.SetIncomeTotals(QString::fromStdString(entry.totalDailyRentalIncome),
                            QString::fromStdString(entry.totalMileageIncome),
                            QString::fromStdString(entry.totalRentalIncome));
    // The new line and totals a sighted clerk sees in the summary, a blind clerk hears there.
    summary.AnnounceWhenActive(RecordingAnnouncement(line, entry));
}

} // namespace rental::windows
