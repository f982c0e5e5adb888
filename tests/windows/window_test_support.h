#pragma once

// Small helpers shared by the window tests.

#include "windows/controls/fonts.h"
#include "windows/controls/print_area.h"
#include "windows/forms/customer_information_window.h"
#include "windows/forms/rental_summary_window.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <utility>

// The windows' classes by their own names, as the windows' code speaks of them.
using namespace rental::windows;

/// The named child of a window, failing the test when it is missing or of another kind.
template <class Control> Control* Child(const QWidget& window, const char* name) {
    auto* control = window.findChild<Control*>(QString::fromLatin1(name));
    if (control == nullptr) {
        qFatal("no control %s of the expected kind in %s", name, qPrintable(window.objectName()));
    }
    return control;
}

/// Each of the offsets that lies outside a text of `length` characters has no run of text
/// attributes and no place on screen, as a screen reader asking for it must be told; offsets
/// within the text are not looked at.
inline void VerifyNothingOutsideTheText(QAccessibleTextInterface* text, int length,
                                        std::initializer_list<int> offsets) {
    for (const int offset : offsets) {
        if (offset >= 0 && offset <= length) {
            continue;
        }
        int runStart = 0;
        int runEnd = 0;
        text->attributes(offset, &runStart, &runEnd);
        QCOMPARE(std::make_pair(runStart, runEnd), std::make_pair(-1, -1));
        QVERIFY(!text->characterRect(offset).isValid());
    }
}

/// The summary the clerk sees, found among the program's windows as a user finds it; nullptr
/// where none is shown.
inline frmSummaryPage* ShownSummary() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* summary = qobject_cast<frmSummaryPage*>(window);
        if (summary != nullptr && summary->isVisible()) {
            return summary;
        }
    }
    return nullptr;
}

/// Closes the summary, as the user's close box does.
inline void CloseSummary() {
    if (frmSummaryPage* summary = ShownSummary()) {
        summary->close();
    }
}

/// The texts of the message boxes shown while it lives, each closed with OK as it opens, as
/// the clerk would.
class MessageBoxesClosed : public QObject {
public:
    QStringList texts;

    MessageBoxesClosed() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box != nullptr && event->type() == QEvent::Show) {
            texts.append(box->text());
            QMetaObject::invokeMethod(box, &QMessageBox::accept, Qt::QueuedConnection);
        }
        return false;
    }
};

/// A customer information window whose failure messages are collected, each closed as it
/// opens.
struct CustomerWindowFixture {
    std::unique_ptr<frmIndividualRecord> window = std::make_unique<frmIndividualRecord>();
    MessageBoxesClosed messages;
    QStringList& failures = messages.texts;

    CustomerWindowFixture() { window->show(); }
    ~CustomerWindowFixture() {
        window.reset();
        CloseSummary();
    }

    QLineEdit* field(const char* name) const { return Child<QLineEdit>(*window, name); }
    QLabel* label(const char* name) const { return Child<QLabel>(*window, name); }

    /// Types a whole rental into the six entry fields.
    void type(const QString& name, const QString& address, const QString& car, const QString& days,
              const QString& start, const QString& end) const {
        field("txtCustomerName")->setText(name);
        field("txtCustomerAddress")->setText(address);
        field("txtCarNumber")->setText(car);
        field("txtDaysRented")->setText(days);
        field("txtOdometerStart")->setText(start);
        field("txtOdometerEnd")->setText(end);
    }

    void press(const char* button) const {
        QTest::mouseClick(Child<QPushButton>(*window, button), Qt::LeftButton);
    }

    /// The summary as Clear shows it before anything is calculated: refused, recording
    /// nothing, the summary shown all the same.
    frmSummaryPage& openSummary() {
        press("cmdClear");
        failures.removeLast();
        return *ShownSummary();
    }

    /// The four result labels, in the order of the invoice.
    QStringList results() const {
        return {label("lblDailyCharge")->text(), label("LblTotalMileage")->text(),
                label("lblMileageCharge")->text(), label("lblTotalRentalCharge")->text()};
    }

    /// The six entry fields, top to bottom.
    QStringList fields() const {
        QStringList texts;
        for (const char* name : {"txtCustomerName", "txtCustomerAddress", "txtCarNumber",
                                 "txtDaysRented", "txtOdometerStart", "txtOdometerEnd"}) {
            texts.append(field(name)->text());
        }
        return texts;
    }
};

/// The summary's printed lines and its three totals.
struct SummaryView {
    QStringList lines;
    QStringList totals;
};

inline SummaryView ViewOfSummary() {
    SummaryView view;
    if (const frmSummaryPage* summary = ShownSummary()) {
        const auto* area = Child<PrintArea>(*summary, "picSummary");
        for (int line = 0; line < area->LineCount(); ++line) {
            view.lines.append(area->Line(line));
        }
        for (const char* name :
             {"lblTotalDailyRentalIncome", "lblTotalMileageIncome", "lblTotalRentalIncome"}) {
            view.totals.append(Child<QLabel>(*summary, name)->text());
        }
    }
    return view;
}
