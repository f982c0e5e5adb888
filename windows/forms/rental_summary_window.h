#pragma once

// The rental summary: one printed line per recorded invoice and the three income totals.
// It has no logic of its own; the customer information window owns it, shows it and fills it.
// Closing it discards its lines and totals; the ledger keeps the day's totals.

#include "windows/controls/print_area.h"

#include <QList>
#include <QWidget>

namespace rental::windows {

class FigureLabel;
class FocusAnnouncer;

class frmSummaryPage : public QWidget {
    Q_OBJECT

public:
    /// The summary, empty, to be shown beside the window given (which it never covers where
    /// the screen leaves room beside it).
    explicit frmSummaryPage(const QWidget& beside);

    /// Prints the text, which ends with a line break, below the lines printed before.
    /// typedSpans are where the clerk's texts stand in it, in order; they are drawn isolated.
    void PrintSummaryLine(const QString& text, const QList<TextSpan>& typedSpans = {});

    void SetIncomeTotals(const QString& dailyText, const QString& mileageText,
                         const QString& rentalText);

    /// Has screen readers speak the message once the clerk is in the summary: when its print
    /// area has the focus in the active window, now or once it gets there. A later message
    /// replaces one not yet spoken.
    void AnnounceWhenActive(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PrintArea* picSummary_;
    FigureLabel* lblTotalDailyRentalIncome_;
    FigureLabel* lblTotalMileageIncome_;
    FigureLabel* lblTotalRentalIncome_;
    FocusAnnouncer* announcer_; // speaks from the print area
};

} // namespace rental::windows
