// The push buttons as screen readers press them: a Press over the accessibility bus returns
// before the button is drawn pressed or clicked, so that its answer never waits for a paint,
// and the click follows from the event loop, once. Qt's own interface paints inside the call,
// which kept a screen reader's Exit unanswered for seconds once that paint had to load fonts.

#include "window_test_support.h"
#include "windows/controls/push_button_accessible.h"

#include <QAccessible>
#include <QEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <tuple>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

QAccessibleActionInterface* ActionsOf(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->actionInterface() : nullptr;
}

// What a button went through during a screen reader's Press: paints, presses, clicks.
using DuringTheCall = std::tuple<int, int, int>;

// Presses the button as a screen reader does: what happened to it during the call.
DuringTheCall PressOverAccessibility(QPushButton* button, QSignalSpy& downs, QSignalSpy& clicks) {
    QAccessibleActionInterface* actions = ActionsOf(button);
    if (actions == nullptr ||
        !actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
        return {-1, -1, -1};
    }
    PaintCounter painted(*button);
    actions->doAction(QAccessibleActionInterface::pressAction());
    return {painted.paints, int(downs.count()), int(clicks.count())};
}

// During the call the button is neither drawn, down nor clicked; afterwards the event loop
// presses and clicks it once.
void VerifyPressAnsweredFirst(QPushButton* button) {
    QVERIFY(QTest::qWaitForWindowExposed(button->window()));
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QSignalSpy downs(button, &QAbstractButton::pressed);
    QCOMPARE(PressOverAccessibility(button, downs, clicks), DuringTheCall(0, 0, 0));
    QTRY_COMPARE(clicks.count(), 1);
    QCOMPARE(downs.count(), 1);
}

} // namespace

class PushButtonTest : public QObject {
    Q_OBJECT

private slots:
    void pressIsAnsweredBeforeTheButtonIsPressed_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("Calculate") << "cmdCalculate";
        QTest::newRow("Clear") << "cmdClear";
    }

    void pressIsAnsweredBeforeTheButtonIsPressed() {
        QFETCH(QString, button);
        CustomerWindowFixture customer;
        customer.type("Ann", "1 Main St", "AB 123", "3", "100", "250");
        VerifyPressAnsweredFirst(Child<QPushButton>(*customer.window, qPrintable(button)));
    }

    // The failure message's OK is a push button of Qt's making: pressed the same way.
    void messageButtonIsAnsweredFirst() {
        const frmIndividualRecord window; // its buttons installed the interface
        QMessageBox box(QMessageBox::Warning, "Rental", "A message", QMessageBox::Ok);
        box.show();
        VerifyPressAnsweredFirst(qobject_cast<QPushButton*>(box.button(QMessageBox::Ok)));
        QTRY_VERIFY(!box.isVisible());
    }

    void buttonReadsAsQtsDid() {
        CustomerWindowFixture customer;
        QWidget* exit = Child<QPushButton>(*customer.window, "cmdExit");
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(exit);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), "Exit");
        QCOMPARE(accessible->actionInterface()->actionNames(),
                 QStringList({QAccessibleActionInterface::pressAction(),
                              QAccessibleActionInterface::setFocusAction()}));
        QVERIFY(accessible->state().focusable && !accessible->state().pressed);
    }

    void captionReadsWithoutAccessKeys_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("read");
        QTest::newRow("plain") << "Exit"
                               << "Exit";
        QTest::newRow("literal ampersand") << "Save && Exit"
                                           << "Save & Exit";
        QTest::newRow("access key") << "E&xit"
                                    << "Exit";
        QTest::newRow("ampersand last") << "Exit&"
                                        << "Exit";
        QTest::newRow("three in a row") << "a&&&b"
                                        << "a&b";
        QTest::newRow("empty") << ""
                               << "";
    }

    void captionReadsWithoutAccessKeys() {
        QFETCH(QString, caption);
        QFETCH(QString, read);
        QCOMPARE(CaptionWithoutAccessKey(caption), read);
    }
    // Last: once the program's loop has been told to end, Qt runs no further event loop.
    // Exit is answered while both windows are still open; then they close and the loop ends.
    void exitIsAnsweredBeforeTheProgramEnds() {
        CustomerWindowFixture customer;
        customer.openSummary();
        auto* exit = Child<QPushButton>(*customer.window, "cmdExit");
        QVERIFY(QTest::qWaitForWindowExposed(customer.window.get()));
        QSignalSpy clicks(exit, &QAbstractButton::clicked);
        QSignalSpy downs(exit, &QAbstractButton::pressed);
        DuringTheCall during(-1, -1, -1);
        bool openAfterTheCall = false;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            during = PressOverAccessibility(exit, downs, clicks);
            openAfterTheCall = customer.window->isVisible() && ShownSummary() != nullptr;
        });
        QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
        QCOMPARE(loop.exec(), 0);
        QCOMPARE(during, DuringTheCall(0, 0, 0));
        QVERIFY(openAfterTheCall);
        QCOMPARE(clicks.count(), 1);
        QVERIFY(!customer.window->isVisible());
        QVERIFY(ShownSummary() == nullptr);
    }
};

QTEST_MAIN(PushButtonTest)
#include "tst_push_button.moc"
