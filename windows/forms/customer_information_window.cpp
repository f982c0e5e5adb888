#include "windows/forms/customer_information_window.h"

#include "arith/invoice.h"
#include "windows/controls/accessible_factory.h"
#include "windows/controls/figure_label.h"
#include "windows/desktop/activation.h"
#include "windows/desktop/screen_reader.h"
#include "windows/desktop/single_counter.h"
#include "windows/forms/announcements.h"
#include "windows/forms/failure_message.h"
#include "windows/forms/invoice_recording.h"
#include "windows/forms/window_builder.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace rental::windows {

namespace {

constexpr WindowRow CustomerWindow{
    "frmIndividualRecord", "Customer Information Page", 150, 885, 6330, 6930};

// clang-format off
constexpr ControlRow CustomerControls[] = {
    // Name                   Kind                       Caption                            Left  Top   Width Height Tab
    {"Label1",                ControlKind::HeadingLabel, "Kiv Rental Car Company",          1320, 240,  4695, 495,   0},
    {"Label2",                ControlKind::Label,        "Customer Name",                   240,  960,  1215, 495,   10},
    {"txtCustomerName",       ControlKind::TextBox,      "",                                1800, 960,  4335, 375,   1},
    {"Label3",                ControlKind::Label,        "Customer Address",                240,  1613, 1215, 495,   11},
    {"txtCustomerAddress",    ControlKind::TextBox,      "",                                1800, 1560, 4335, 405,   2},
    {"Label4",                ControlKind::Label,        "Car #",                           240,  2265, 1215, 255,   12},
    {"txtCarNumber",          ControlKind::TextBox,      "",                                1800, 2160, 1575, 375,   3},
    {"Label7",                ControlKind::Label,        "Days rented",                     240,  2919, 1215, 495,   13},
    {"txtDaysRented",         ControlKind::TextBox,      "",                                1800, 2880, 1455, 495,   4},
    {"Label9",                ControlKind::Label,        "Daily Charge ($39 per day)",      3600, 2880, 1215, 495,   15},
    {"lblDailyCharge",        ControlKind::FigureLabel,  "",                                5040, 2880, 975,  495,   18},
    {"Label5",                ControlKind::Label,        "Odometer beginning reading",      240,  3630, 2295, 495,   23},
    {"txtOdometerStart",      ControlKind::TextBox,      "",                                3480, 3690, 2295, 375,   5},
    {"Label6",                ControlKind::Label,        "Odometer ending reading",         240,  4275, 2535, 495,   22},
    {"txtOdometerEnd",        ControlKind::TextBox,      "",                                3480, 4320, 2295, 375,   6},
    {"Label8",                ControlKind::Label,        "Total mileage",                   240,  4935, 1215, 495,   14},
    {"LblTotalMileage",       ControlKind::FigureLabel,  "",                                1800, 4935, 1215, 375,   19},
    {"Label10",               ControlKind::Label,        "Mileage charge ($0.35 per mile)", 3240, 4935, 1215, 495,   16},
    {"lblMileageCharge",      ControlKind::FigureLabel,  "",                                4680, 5040, 1215, 375,   20},
    {"Label11",               ControlKind::Label,        "Total rental charge",             240,  5640, 1935, 255,   17},
    {"lblTotalRentalCharge",  ControlKind::FigureLabel,  "",                                2400, 5640, 1215, 375,   21},
    {"cmdCalculate",          ControlKind::Button,       "Calculate",                       360,  6240, 1215, 495,   7},
    {"cmdClear",              ControlKind::Button,       "Clear",                           1920, 6240, 1215, 495,   8},
    {"cmdExit",               ControlKind::Button,       "Exit",                            4920, 6240, 1215, 495,   9},
};
// clang-format on

// The clerk's warning about the window: shown as plain text (it may quote what the clerk
// typed, never markup), its lines wrapped within the window's width and the box centred on
// the window, as a dialog of its window opens.
class FailureBox : public QMessageBox {
public:
    FailureBox(QWidget& window, const QString& message)
        : QMessageBox(QMessageBox::Warning, window.windowTitle(), message, QMessageBox::Ok,
                      &window) {
        setTextFormat(Qt::PlainText);
    }

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sized for its text, up to half the screen's width
        const QWidget& window = *parentWidget();
        auto* text = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (width() > window.width() && text != nullptr) {
            wrappedToWindow_ = true;
            text->setWordWrap(true);
            const int width = std::max(window.width(), minimumSizeHint().width());
            setFixedSize(width, heightForWidth(width));
        }
        // The frame as the window's: client areas centred on each other centre the frames.
        const QPoint frame = window.geometry().topLeft() - window.frameGeometry().topLeft();
        move(window.geometry().center() - rect().center() - frame);
    }

    bool event(QEvent* event) override {
        // A message box sizes itself anew for each new layout, one line as wide as half the
        // screen; wrapped to the window it keeps that size.
        if (event->type() == QEvent::LayoutRequest && wrappedToWindow_) {
            return QDialog::event(event); // NOLINT(bugprone-parent-virtual-call)
        }
        return QMessageBox::event(event);
    }

private:
    bool wrappedToWindow_ = false;
};

// The field or label of the window that shows the figure; nullptr where none does.
QWidget* ShownIn(const QWidget& window, rental::Figure figure) {
    const char* name = OnScreen(figure).control;
    return name != nullptr ? window.findChild<QWidget*>(QLatin1String(name)) : nullptr;
}

} // namespace

frmIndividualRecord::frmIndividualRecord() {
    InstallAccessibleInterface<frmIndividualRecord, WindowAccessible>();
    BuildWindow(*this, CustomerWindow, CustomerControls);
    txtCustomerName_ = ControlOf<QLineEdit>(*this, "txtCustomerName");
    txtCarNumber_ = ControlOf<QLineEdit>(*this, "txtCarNumber");
    txtDaysRented_ = ControlOf<QLineEdit>(*this, "txtDaysRented");
    txtOdometerStart_ = ControlOf<QLineEdit>(*this, "txtOdometerStart");
    txtOdometerEnd_ = ControlOf<QLineEdit>(*this, "txtOdometerEnd");
    lblDailyCharge_ = ControlOf<FigureLabel>(*this, "lblDailyCharge");
    LblTotalMileage_ = ControlOf<FigureLabel>(*this, "LblTotalMileage");
    lblMileageCharge_ = ControlOf<FigureLabel>(*this, "lblMileageCharge");
    lblTotalRentalCharge_ = ControlOf<FigureLabel>(*this, "lblTotalRentalCharge");
    cmdCalculate_ = ControlOf<QPushButton>(*this, "cmdCalculate");

    // The results belong to the figures on screen: once the days or a reading changes they are
    // of other figures, and Clear must not record them. The name, address and car may change.
    for (QLineEdit* figure : {txtDaysRented_, txtOdometerStart_, txtOdometerEnd_}) {
        connect(figure, &QLineEdit::textChanged, this, &frmIndividualRecord::EmptyResults);
    }
    connect(cmdCalculate_, &QPushButton::clicked, this, &frmIndividualRecord::Calculate);
    connect(ControlOf<QPushButton>(*this, "cmdClear"), &QPushButton::clicked, this,
            &frmIndividualRecord::Clear);
    connect(ControlOf<QPushButton>(*this, "cmdExit"), &QPushButton::clicked, this,
            &frmIndividualRecord::Exit);
}

void frmIndividualRecord::BringForwardOnActivation(SingleCounter& counter) {
    counter.SetActivationHandler(
        [window = QPointer<frmIndividualRecord>(this)](const LaunchToken& launch) {
            if (window == nullptr) {
                return;
            }
            // Closed by the clerk: shown again empty, the day's totals kept.
            if (!window->isVisible()) {
                window->EmptyFields();
                window->txtCustomerName_->setFocus(Qt::OtherFocusReason);
            }
            BringForward(*window, launch);
        });
}

void frmIndividualRecord::Calculate() {
    try {
        const rental::InvoiceTexts invoice = rental::CalculateInvoice(
            txtDaysRented_->text().toStdString(), txtOdometerStart_->text().toStdString(),
            txtOdometerEnd_->text().toStdString());
        ShowFigure(*lblDailyCharge_, QString::fromUtf8(invoice.dailyCharge));
        ShowFigure(*LblTotalMileage_, QString::fromUtf8(invoice.totalMileage));
        ShowFigure(*lblMileageCharge_, QString::fromUtf8(invoice.mileageCharge));
        ShowFigure(*lblTotalRentalCharge_, QString::fromUtf8(invoice.totalRentalCharge));
        // What a sighted clerk sees appear, a blind clerk hears.
        AnnounceToScreenReaders(
            *cmdCalculate_,
            CalculationAnnouncement(lblDailyCharge_->text(), LblTotalMileage_->text(),
                                    lblMileageCharge_->text(), lblTotalRentalCharge_->text()));
    } catch (const rental::InvoiceFailure& failure) {
        ReportFailure(failure);
    }
}

frmSummaryPage& frmIndividualRecord::ShowSummary() {
    if (summary_ == nullptr) {
        summary_ = std::make_unique<frmSummaryPage>(*this);
    }
    ShowInFront(*summary_);
    // One request to the window manager per recording is enough: none when already active.
    if (!summary_->isActiveWindow()) {
        summary_->activateWindow();
    }
    return *summary_;
}

void frmIndividualRecord::Clear() {
    frmSummaryPage& summary = ShowSummary();
    rental::LedgerEntry entry;
    try {
        // The charges of the last Calculate, as shown; the invoice is not computed again.
        entry = ledger_.RecordInvoice(
            txtCustomerName_->text().toStdString(), txtCarNumber_->text().toStdString(),
            lblTotalRentalCharge_->text().toStdString(), lblDailyCharge_->text().toStdString(),
            lblMileageCharge_->text().toStdString());
    } catch (const rental::InvoiceFailure& failure) {
        ReportFailure(failure);
        return;
    }
    // The name and the car are the clerk's: they are drawn isolated from the fixed words.
    const PrintedLine line = LineOf(entry);
    summary.PrintSummaryLine(line.text, line.typed);
    summary.SetIncomeTotals(QString::fromUtf8(entry.totalDailyRentalIncome),
                            QString::fromUtf8(entry.totalMileageIncome),
                            QString::fromUtf8(entry.totalRentalIncome));
    // The new line and totals a sighted clerk sees in the summary, a blind clerk hears there.
    summary.AnnounceWhenActive(AnnouncementOf(line, entry));
    EmptyFields();
    // The summary stays the active window; back here, the next rental starts with its name.
    txtCustomerName_->setFocus(Qt::OtherFocusReason);
}

void frmIndividualRecord::EmptyFields() {
    for (QLineEdit* field : findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly)) {
        field->clear();
    }
    EmptyResults(); // where emptying the figures has not already
}

void frmIndividualRecord::EmptyResults() {
    for (FigureLabel* label : findChildren<FigureLabel*>(Qt::FindDirectChildrenOnly)) {
        if (!label->text().isEmpty()) {
            ShowFigure(*label, QString());
        }
    }
}

void frmIndividualRecord::Exit() {
    // Every window closes at once, without asking; the ledger's totals are lost.
    if (summary_ != nullptr) {
        summary_->close();
    }
    close();
    QCoreApplication::exit(0);
}

void frmIndividualRecord::ReportFailure(const rental::InvoiceFailure& failure) {
    // Both a field and a label hold their text in the property "text".
    QWidget* shown = ShownIn(*this, failure.figure());
    const QString faultyText = shown != nullptr ? shown->property("text").toString() : QString();
    FailureBox(*this, FailureMessage(failure, faultyText)).exec();
    // Nothing calculated, or a charge that is not an amount: the message says Calculate.
    // Otherwise the field of the typed figure at fault: a total's is the one behind its larger
    // charge.
    const bool calculateAgain = failure.step() == rental::Step::Record &&
                                failure.kind() == rental::ConversionFailure::Kind::TypeMismatch;
    QWidget* place = calculateAgain ? cmdCalculate_ : ShownIn(*this, failure.typedFigure());
    // Once the message is closed, and what its closing set off is done, the clerk is where
    // the message says to look, with the field's text selected to type over.
    activateWindow();
    QTimer::singleShot(0, place, [place] {
        place->setFocus(Qt::OtherFocusReason);
        if (auto* field = qobject_cast<QLineEdit*>(place)) {
            field->selectAll();
        }
    });
}

} // namespace rental::windows
