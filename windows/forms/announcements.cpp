#include "windows/forms/announcements.h"

#include "windows/controls/typed_text.h"

namespace rental::windows {

// Far longer than any real name or car number.
constexpr qsizetype MostSpokenTyped = 200;

QString CalculationAnnouncement(const QString& dailyCharge, const QString& totalMileage,
                                const QString& mileageCharge, const QString& totalRentalCharge) {
    return QStringLiteral("Daily charge %1, total mileage %2, mileage charge %3, total rental "
                          "charge %4")
        .arg(dailyCharge, totalMileage, mileageCharge, totalRentalCharge);
}

QString RecordingAnnouncement(const QList<LinePiece>& line, const QString& totalDailyRentalIncome,
                              const QString& totalMileageIncome, const QString& totalRentalIncome) {
    QString spoken;
    for (const LinePiece& piece : line) {
        if (piece.typed && piece.text.size() > MostSpokenTyped) {
            spoken += HeadOf(piece.text, MostSpokenTyped);
            spoken += QChar(0x2026); // …
        } else {
            spoken += piece.text;
        }
    }
    return QStringLiteral("%1. Total daily rental income %2, total mileage income %3, total "
                          "rental income %4")
        .arg(spoken.trimmed(), totalDailyRentalIncome, totalMileageIncome, totalRentalIncome);
}

} // namespace rental::windows
