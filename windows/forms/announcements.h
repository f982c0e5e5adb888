#pragma once

// The words of what the program has screen readers speak, each message built here and only
// here: what a sighted clerk sees appear after Calculate and after a recording, a blind clerk
// hears. Sending them is screen_reader.h's.

#include <QList>
#include <QString>
#include <QStringView>

namespace rental::windows {

/// What screen readers are told after Calculate: the four figures, each with what it is.
QString CalculationAnnouncement(const QString& dailyCharge, const QString& totalMileage,
                                const QString& mileageCharge, const QString& totalRentalCharge);

/// A piece of a printed line: fixed words, or a text the clerk typed.
struct LinePiece {
    QStringView text;
    bool typed;
};

/// What screen readers are told of a recorded invoice: its printed line, pieces in order, each
/// typed piece longer than any real name cut short after 200 characters with "…" (a pasted
/// megabyte is not read out, and the amount after it still is), then the three income totals.
QString RecordingAnnouncement(const QList<LinePiece>& line, const QString& totalDailyRentalIncome,
                              const QString& totalMileageIncome, const QString& totalRentalIncome);

} // namespace rental::windows
