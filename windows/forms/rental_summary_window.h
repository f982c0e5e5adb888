#pragma once

// The rental summary: one printed line per recorded invoice and the three income totals.
// It has no logic of its own; the customer information window shows and fills it. There is
// one program-wide instance, made by the first ShowSummary() and destroyed, with its lines
// and totals, when the user closes it.

#include "windows/controls/print_area.h"

#include <QList>
#include <QWidget>

namespace rental::windows {

class FigureLabel;
class FocusAnnouncer;

class frmSummaryPage : public QWidget {
    Q_OBJECT

public:
    /// Creates the window if there is none, shows it and makes it the active window.
    static frmSummaryPage& ShowSummary();

    /// The window, or nullptr before the first ShowSummary() and after it was closed.
    static frmSummaryPage* Existing();

    /// Destroys the window if there is one, without showing anything.
    static void Discard();

    /// Prints the text, which ends with a line break, below the lines printed before.
    /// typedSpans are where the clerk's texts stand in it, in order; they are drawn isolated.
    void PrintSummaryLine(const QString& text, const QList<TextSpan>& typedSpans = {});

    /// Sets the captions of the three total labels, in this order.
    void SetIncomeTotals(const QString& dailyText, const QString& mileageText,
                         const QString& rentalText);

    /// Has screen readers speak the message once the clerk is in the summary: when its print
    /// area has the focus in the active window, now or once it gets there. A later message
    /// replaces one not yet spoken.
    void AnnounceWhenActive(const QString& message);

    ~frmSummaryPage() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmSummaryPage();

    PrintArea* picSummary_;
    FigureLabel* lblTotalDailyRentalIncome_;
    FigureLabel* lblTotalMileageIncome_;
    FigureLabel* lblTotalRentalIncome_;
    FocusAnnouncer* announcer_; // speaks from the print area
};

} // namespace rental::windows
