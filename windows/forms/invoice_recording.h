#pragma once

// A recorded invoice as the summary prints it and screen readers are told it.

#include "windows/controls/line_isolation.h"

#include <QList>
#include <QString>

namespace rental {
struct LedgerEntry;
} // namespace rental

namespace rental::windows {

/// A ledger entry's line as the summary prints it, and where the clerk's parts stand in it.
struct PrintedLine {
    QString text;
    QList<TextSpan> typed;
};

/// The entry's line, each piece converted on its own, so that the place of the typed name and
/// car in it is known, never searched for.
PrintedLine LineOf(const rental::LedgerEntry& entry);

/// What screen readers are told of the recorded entry: its line, typed parts and fixed words
/// told apart, and its totals, in the words of RecordingAnnouncement.
QString AnnouncementOf(const PrintedLine& line, const rental::LedgerEntry& entry);

} // namespace rental::windows
