#include "windows/forms/rental_summary_window.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/figure_label.h"
#include "windows/controls/print_area.h"
#include "windows/desktop/screen_reader.h"
#include "windows/forms/window_builder.h"

#include <QCloseEvent>

namespace rental::windows {

namespace {

constexpr WindowRow SummaryWindow{"frmSummaryPage", "Rental summary", 6600, 2595, 5145, 3885};

// clang-format off
constexpr ControlRow SummaryControls[] = {
    // Name                        Kind                      Caption                      Left  Top   Width Height Tab
    {"picSummary",                 ControlKind::PrintArea,   "",                          120,  120,  4935, 1215,  0},
    {"Label1",                     ControlKind::Label,       "Total Daily Rental Income", 120,  1560, 2055, 495,   1},
    {"lblTotalDailyRentalIncome",  ControlKind::FigureLabel, "",                          2520, 1560, 1215, 495,   4},
    {"Label2",                     ControlKind::Label,       "Total Mileage Income",      120,  2280, 2055, 495,   2},
    {"lblTotalMileageIncome",      ControlKind::FigureLabel, "",                          2520, 2280, 1215, 495,   5},
    {"Label3",                     ControlKind::Label,       "Total Rental Income",       120,  3120, 2055, 495,   3},
    {"lblTotalRentalIncome",       ControlKind::FigureLabel, "",                          2520, 3120, 1215, 495,   6},
};
// clang-format on

} // namespace

frmSummaryPage::frmSummaryPage(const QWidget& beside) {
    InstallAccessibleInterface<frmSummaryPage, WindowAccessible>();
    BuildWindow(*this, SummaryWindow, SummaryControls, &beside);
    picSummary_ = ControlOf<PrintArea>(*this, "picSummary");
    lblTotalDailyRentalIncome_ = ControlOf<FigureLabel>(*this, "lblTotalDailyRentalIncome");
    lblTotalMileageIncome_ = ControlOf<FigureLabel>(*this, "lblTotalMileageIncome");
    lblTotalRentalIncome_ = ControlOf<FigureLabel>(*this, "lblTotalRentalIncome");
    announcer_ = new FocusAnnouncer(*picSummary_);
}

void frmSummaryPage::closeEvent(QCloseEvent* event) {
    // Its lines and totals are discarded; the next recording prints into it anew.
    picSummary_->Clear();
    SetIncomeTotals({}, {}, {});
    QWidget::closeEvent(event);
}

void frmSummaryPage::PrintSummaryLine(const QString& text, const QList<TextSpan>& typedSpans) {
    picSummary_->Print(text, typedSpans);
}

void frmSummaryPage::SetIncomeTotals(const QString& dailyText, const QString& mileageText,
                                     const QString& rentalText) {
    ShowFigure(*lblTotalDailyRentalIncome_, dailyText);
    ShowFigure(*lblTotalMileageIncome_, mileageText);
    ShowFigure(*lblTotalRentalIncome_, rentalText);
}

void frmSummaryPage::AnnounceWhenActive(const QString& message) {
    announcer_->Announce(message);
}

} // namespace rental::windows
