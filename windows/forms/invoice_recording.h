#pragma once

// Recording an invoice joins the two windows: the summary is shown, the ledger takes the
// charges on display, and the summary prints the invoice's line and the new totals.

#include "windows/controls/line_isolation.h"

#include <QList>
#include <QString>

namespace rental {
class RentalLedger;
struct LedgerEntry;
} // namespace rental

namespace rental::windows {

class frmSummaryPage;

/// What the customer information window shows of the invoice being recorded.
struct InvoiceOnDisplay {
    QString customerName;
    QString carNumber;
    QString totalRentalCharge;
    QString dailyCharge;
    QString mileageCharge;
};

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

/// Records the invoice and prints its line and totals in the summary, which is shown. Raises
/// the ledger's InvoiceFailure before anything is printed.
void RecordInvoiceInSummary(frmSummaryPage& summary, rental::RentalLedger& ledger,
                            const InvoiceOnDisplay& invoice);

} // namespace rental::windows
