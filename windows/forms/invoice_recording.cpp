#include "windows/forms/invoice_recording.h"

#include "arith/ledger.h"
#include "windows/forms/announcements.h"

#include <initializer_list>
#include <string_view>

namespace rental::windows {

PrintedLine LineOf(const rental::LedgerEntry& entry) {
    const std::string_view line = entry.summaryLine;
    PrintedLine printed;
    std::size_t at = 0;
    for (const rental::TextPart& part : {entry.customer, entry.car}) {
        printed.text += QString::fromUtf8(line.substr(at, part.offset - at));
        const qsizetype start = printed.text.size();
        printed.text += QString::fromUtf8(line.substr(part.offset, part.length));
        printed.typed.append({start, printed.text.size()});
        at = part.offset + part.length;
    }
    printed.text += QString::fromUtf8(line.substr(at));
    return printed;
}

QString AnnouncementOf(const PrintedLine& line, const rental::LedgerEntry& entry) {
    const QStringView text(line.text);
    QList<LinePiece> pieces;
    qsizetype at = 0;
    for (const TextSpan& part : line.typed) {
        pieces.append({text.sliced(at, part.start - at), false});
        pieces.append({text.sliced(part.start, part.end - part.start), true});
        at = part.end;
    }
    pieces.append({text.sliced(at), false});
    return RecordingAnnouncement(pieces, QString::fromUtf8(entry.totalDailyRentalIncome),
                                 QString::fromUtf8(entry.totalMileageIncome),
                                 QString::fromUtf8(entry.totalRentalIncome));
}

} // namespace rental::windows
