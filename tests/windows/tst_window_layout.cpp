// Both windows against their layout tables: places, captions, fonts, colours, focus order,
// keyboard behaviour and accessible names.

#include "window_test_support.h"
#include "windows/controls/figure_label.h"

#include <QAccessible>
#include <QFontDatabase>
#include <QFontInfo>
#include <QtTest>

namespace {

// Picks which of the two windows a table row or test row belongs to; data columns carry it as an
// int, and the tests cast it back with Window(...).
enum class Window { Customer, Summary };

// Twips to pixels, edge by edge, computed independently of the program's conversion.
QRect ExpectedRect(int left, int top, int width, int height, int dpi) {
    // Each edge is rounded on its own from twips at the given DPI; for example 1613 twips at 96
    // DPI are 107.53 pixels, which qRound makes 108.
    const auto px = [dpi](int twips) { return qRound(twips * dpi / 1440.0); };
    // The right and bottom edges come from the rounded far edge less one, never from a rounded
    // width, so boxes that share an edge in twips meet in pixels; for 1800, 960, 4335, 375 at 96
    // DPI the corners are (120, 64) and (409 − 1, 89 − 1), a 289 by 25 rectangle.
    return QRect(QPoint(px(left), px(top)), QPoint(px(left + width) - 1, px(top + height) - 1));
}

// One control of a window's layout table: its window, its object name, its exact class name as the
// meta-object reports it, its caption (empty for boxes, figures and the print area) and its place
// and size in twips.
struct Row {
    Window window;
    const char* name;
    const char* className;
    const char* caption;
    int left, top, width, height;
};

// clang-format off
const Row Rows[] = {
    {Window::Customer, "Label1",               "QLabel",      "Kiv Rental Car Company",          1320, 240,  4695, 495},
    {Window::Customer, "Label2",               "QLabel",      "Customer Name",                   240,  960,  1215, 495},
    {Window::Customer, "txtCustomerName",      "rental::windows::TextBox",     "",                                1800, 960,  4335, 375},
    {Window::Customer, "Label3",               "QLabel",      "Customer Address",                240,  1613, 1215, 495},
    {Window::Customer, "txtCustomerAddress",   "rental::windows::TextBox",     "",                                1800, 1560, 4335, 405},
    {Window::Customer, "Label4",               "QLabel",      "Car #",                           240,  2265, 1215, 255},
    {Window::Customer, "txtCarNumber",         "rental::windows::TextBox",     "",                                1800, 2160, 1575, 375},
    {Window::Customer, "Label7",               "QLabel",      "Days rented",                     240,  2919, 1215, 495},
    {Window::Customer, "txtDaysRented",        "rental::windows::TextBox",     "",                                1800, 2880, 1455, 495},
    {Window::Customer, "Label9",               "QLabel",      "Daily Charge ($39 per day)",      3600, 2880, 1215, 495},
    {Window::Customer, "lblDailyCharge",       "rental::windows::FigureLabel", "",                                5040, 2880, 975,  495},
    {Window::Customer, "Label5",               "QLabel",      "Odometer beginning reading",      240,  3630, 2295, 495},
    {Window::Customer, "txtOdometerStart",     "rental::windows::TextBox",     "",                                3480, 3690, 2295, 375},
    {Window::Customer, "Label6",               "QLabel",      "Odometer ending reading",         240,  4275, 2535, 495},
    {Window::Customer, "txtOdometerEnd",       "rental::windows::TextBox",     "",                                3480, 4320, 2295, 375},
    {Window::Customer, "Label8",               "QLabel",      "Total mileage",                   240,  4935, 1215, 495},
    {Window::Customer, "LblTotalMileage",      "rental::windows::FigureLabel", "",                                1800, 4935, 1215, 375},
    {Window::Customer, "Label10",              "QLabel",      "Mileage charge ($0.35 per mile)", 3240, 4935, 1215, 495},
    {Window::Customer, "lblMileageCharge",     "rental::windows::FigureLabel", "",                                4680, 5040, 1215, 375},
    {Window::Customer, "Label11",              "QLabel",      "Total rental charge",             240,  5640, 1935, 255},
    {Window::Customer, "lblTotalRentalCharge", "rental::windows::FigureLabel", "",                                2400, 5640, 1215, 375},
    {Window::Customer, "cmdCalculate",         "QPushButton", "Calculate",                       360,  6240, 1215, 495},
    {Window::Customer, "cmdClear",             "QPushButton", "Clear",                           1920, 6240, 1215, 495},
    {Window::Customer, "cmdExit",              "QPushButton", "Exit",                            4920, 6240, 1215, 495},
    {Window::Summary,  "picSummary",           "rental::windows::PrintArea",   "",                                120,  120,  4935, 1215},
    {Window::Summary,  "Label1",               "QLabel",      "Total Daily Rental Income",       120,  1560, 2055, 495},
    {Window::Summary,  "lblTotalDailyRentalIncome", "rental::windows::FigureLabel", "",                           2520, 1560, 1215, 495},
    {Window::Summary,  "Label2",               "QLabel",      "Total Mileage Income",            120,  2280, 2055, 495},
    {Window::Summary,  "lblTotalMileageIncome", "rental::windows::FigureLabel", "",                               2520, 2280, 1215, 495},
    {Window::Summary,  "Label3",               "QLabel",      "Total Rental Income",             120,  3120, 2055, 495},
    {Window::Summary,  "lblTotalRentalIncome", "rental::windows::FigureLabel", "",                                2520, 3120, 1215, 495},
};
// clang-format on

QString RowName(const Row& row) {
    // Prefixes the window's object name so that same-named controls in the two windows, such as
    // each Label1, give distinct test tags.
    return QStringLiteral("%1 %2").arg(
        row.window == Window::Customer ? "frmIndividualRecord" : "frmSummaryPage", row.name);
}

// The installed family that stands in for the requested one.
QString ExpectedFamily() {
    // Returns the first entry of SubstituteFamilies that the font database has installed, or an
    // empty string when none is installed.
    for (const QString& family : SubstituteFamilies()) {
        if (QFontDatabase::hasFamily(family)) {
            return family;
        }
    }
    return {};
}

} // namespace

// Each test function gets a fresh CustomerWindowFixture from init and loses it in cleanup, so no
// window state passes from one test to the next.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private:
    // Owns the customer window under test; the summary window is reached only through it, in
    // WindowOf.
    std::unique_ptr<CustomerWindowFixture> customer_;

    // The customer window is the fixture's own; the summary is obtained by calling the fixture's
    // openSummary each time it is asked for.
    QWidget& WindowOf(Window window) {
        if (window == Window::Customer) {
            return *customer_->window;
        }
        return customer_->openSummary();
    }

    // One test row per table row, or per table row that has a caption.
    enum class Captions { Any, Only };
    // Adds a single int column, row, that holds an index into Rows and is tagged by RowName; with
    // Captions::Only the rows whose caption is empty are left out, so captionsFit checks only the
    // labels and buttons that show text.
    void AddRows(Captions captions = Captions::Any) {
        QTest::addColumn<int>("row");
        for (int i = 0; i < static_cast<int>(std::size(Rows)); ++i) {
            if (captions == Captions::Only && *Rows[i].caption == '\0') {
                continue;
            }
            QTest::newRow(qPrintable(RowName(Rows[i]))) << i;
        }
    }

private slots:
    // Runs once, before the first init, so the substitutes are in place before any window is
    // built.
    void initTestCase() { RegisterFontSubstitutes(); }
    void init() { customer_ = std::make_unique<CustomerWindowFixture>(); }
    void cleanup() { customer_.reset(); }

    // The twips column is not a pixel rectangle: its top-left is the frame's opening position and
    // its size is the client area, both in twips, which ExpectedRect converts at the window's DPI.
    void windows_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QRect>("twips"); // opening position and client size
        QTest::newRow("frmIndividualRecord")
            << int(Window::Customer) << "Customer Information Page" << QRect(150, 885, 6330, 6930);
        QTest::newRow("frmSummaryPage")
            << int(Window::Summary) << "Rental summary" << QRect(6600, 2595, 5145, 3885);
    }
    void windows() {
        QFETCH(int, window);
        QFETCH(QString, title);
        QFETCH(QRect, twips);
        QWidget& shown = WindowOf(Window(window));
        // The frame's position means something only once the window is shown and placed, so the
        // checks wait for exposure first.
        QVERIFY(QTest::qWaitForWindowExposed(&shown));
        // The expectation follows the logical DPI the window reports, so the same twips hold at
        // any test screen's resolution.
        const int dpi = shown.logicalDpiX();
        const QRect expected =
            ExpectedRect(twips.left(), twips.top(), twips.width(), twips.height(), dpi);
        QCOMPARE(shown.windowTitle(), title);
        QCOMPARE(shown.objectName(), QString::fromLatin1(QTest::currentDataTag()));
        // At 96 DPI the customer window's client is px(6480) − px(150) = 432 − 10 = 422 pixels
        // wide and px(7815) − px(885) = 521 − 59 = 462 high; size() excludes the frame, and the
        // next check compares the frame's outer corner with the opening position.
        QCOMPARE(shown.size(), expected.size()); // the client area
        QCOMPARE(shown.frameGeometry().topLeft(), expected.topLeft());
        QVERIFY(shown.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(shown.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(shown.windowFlags() & Qt::WindowCloseButtonHint);
        // With no layout manager, every control keeps the fixed place from the table, and
        // resizingMovesNoControl also relies on this.
        QVERIFY(shown.layout() == nullptr);
    }

    void controls_data() { AddRows(); }
    void controls() {
        QFETCH(int, row);
        const Row& expected = Rows[row];
        QWidget& window = WindowOf(expected.window);
        auto* control = window.findChild<QWidget*>(QString::fromLatin1(expected.name));
        QVERIFY(control != nullptr);
        // QTest compares two C strings by content, so the class must match exactly and a subclass
        // would fail.
        QCOMPARE(control->metaObject()->className(), expected.className);
        QCOMPARE(control->geometry(), ExpectedRect(expected.left, expected.top, expected.width,
                                                   expected.height, window.logicalDpiX()));

        // Only the customer window's Label1 is the heading; the summary's Label1 is an ordinary
        // caption.
        const bool heading = expected.window == Window::Customer &&
                             QLatin1String(expected.name) == QLatin1String("Label1");
        const QFont font = control->font();
        // font() keeps the requested family name, while QFontInfo below reports the family
        // actually matched, which must be the installed substitute.
        QCOMPARE(font.family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(font.pointSize(), heading ? 18 : 8);
        QCOMPARE(font.weight(), QFont::Normal);
        QVERIFY(!font.italic() && !font.underline() && !font.strikeOut());
        QCOMPARE(QFontInfo(font).family(), ExpectedFamily());

        if (heading) {
            // Only the heading sets an explicit blue text colour; every other control must leave
            // its palette unset so that it inherits the system's.
            QCOMPARE(control->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        } else {
            QVERIFY(!control->testAttribute(Qt::WA_SetPalette)); // the system's colours
        }

        // Figures also land in this branch, as the FigureLabel cast inside it shows; their rows
        // have empty captions, so the figures on a fresh window must show no text.
        if (auto* label = qobject_cast<QLabel*>(control)) {
            QCOMPARE(label->text(), QString::fromUtf8(expected.caption));
            QCOMPARE(label->alignment(),
                     (heading ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
            QVERIFY(label->wordWrap());
            QCOMPARE(label->frameShape(), QFrame::NoFrame);
            // A figure takes the focus of a click, to be copied; no label joins the Tab order.
            QCOMPARE(label->focusPolicy(),
                     qobject_cast<FigureLabel*>(label) != nullptr ? Qt::ClickFocus : Qt::NoFocus);
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            QCOMPARE(button->text(), QString::fromUtf8(expected.caption));
            // A default or auto-default button would be pressed by Enter in the window, and the
            // keys test requires that this not happen.
            QVERIFY(!button->isDefault() && !button->autoDefault());
        } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
            QVERIFY(box->text().isEmpty());
            // QLineEdit limits text to 32767 characters by default; the boxes must have raised
            // that limit well past it.
            QVERIFY(box->maxLength() > 1'000'000);
        }
    }

    // At 96 DPI every caption must be wholly visible inside its box.
    void captionsFit_data() { AddRows(Captions::Only); }
    // Measures each caption in its control's own font against the box the table gives at 96 DPI. A
    // button's text stays on one line, so it needs its width plus 8 pixels and the height of one
    // line, while a label's text may wrap.
    void captionsFit() {
        QFETCH(int, row);
        const Row& expected = Rows[row];
        auto* control = WindowOf(expected.window).findChild<QWidget*>(expected.name);
        // Fifteen twips make a pixel at 96 DPI, and integer division truncates, so Label9's 1215
        // by 495 twips give an 81 by 33 pixel box.
        const QRect box(0, 0, expected.width / 15, expected.height / 15);
        const QFontMetrics metrics(control->font());
        if (qobject_cast<QPushButton*>(control)) {
            QVERIFY(metrics.horizontalAdvance(QString::fromUtf8(expected.caption)) + 8 <=
                    box.width());
            QVERIFY(metrics.height() <= box.height());
            return;
        }
        // boundingRect wraps the text within the box's width; a word wider than the box, or too
        // many lines, makes the needed rectangle stick out, and the failure message reports both
        // sizes.
        const QRect needed =
            metrics.boundingRect(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                                 QString::fromUtf8(expected.caption));
        QVERIFY2(box.contains(needed), qPrintable(QStringLiteral("needs %1x%2 in %3x%4")
                                                      .arg(needed.width())
                                                      .arg(needed.height())
                                                      .arg(box.width())
                                                      .arg(box.height())));
    }

    // Records every child's geometry by object name, then resizes the window both far larger and
    // far smaller than its 422 by 462 client and checks that no child moved or changed size.
    void resizingMovesNoControl() {
        QWidget& window = *customer_->window;
        QHash<QString, QRect> before;
        for (const QWidget* control : window.findChildren<QWidget*>()) {
            before.insert(control->objectName(), control->geometry());
        }
        for (const QSize size : {QSize(800, 900), QSize(120, 90)}) {
            window.resize(size);
            // Lets the resize events be delivered before the geometries are read again.
            QCoreApplication::processEvents();
            for (const QWidget* control : window.findChildren<QWidget*>()) {
                QCOMPARE(control->geometry(), before.value(control->objectName()));
            }
        }
    }

    // Focus starts in txtCustomerName, so nine Tab presses visit the other eight stops and wrap
    // back to it. The backward list is the forward one reversed without its final txtCustomerName,
    // which is then appended, so it begins with cmdExit and ends with txtCustomerName.
    void tabCycle_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<QStringList>("visits");
        const QStringList forward = {"txtCustomerAddress", "txtCarNumber",   "txtDaysRented",
                                     "txtOdometerStart",   "txtOdometerEnd", "cmdCalculate",
                                     "cmdClear",           "cmdExit",        "txtCustomerName"};
        QStringList backward(forward.rbegin() + 1, forward.rend());
        backward.append("txtCustomerName");
        QTest::newRow("Tab from the start") << Qt::Key_Tab << forward;
        QTest::newRow("Shift+Tab from the start") << Qt::Key_Backtab << backward;
    }
    void tabCycle() {
        QFETCH(Qt::Key, key);
        QFETCH(QStringList, visits);
        QWidget& window = *customer_->window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Activating the window must put focus in txtCustomerName before any key is sent.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtCustomerName"));
        QStringList visited;
        for (int i = 0; i < visits.size(); ++i) {
            // Each key goes to whichever widget has focus at that moment, so the visits follow the
            // real focus chain.
            QTest::keyClick(QApplication::focusWidget(), key);
            visited.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(visited, visits);
    }

    void summaryFocusStaysInPrintArea() {
        QWidget& summary = WindowOf(Window::Summary);
        summary.activateWindow(); // the clerk's click into it, after the refusal's message
        QVERIFY(QTest::qWaitForWindowActive(&summary));
        auto* area = Child<PrintArea>(summary, "picSummary");
        // Focus may reach the print area only some time after activation, so QTRY_COMPARE polls
        // until it does; a Tab pressed there must then leave focus in place.
        QTRY_COMPARE(QApplication::focusWidget(), area);
        QTest::keyClick(area, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), area);
    }

    // Enter and Esc press no button, and no caption gives an access key; a focused button
    // is pressed with the space bar.
    void keys_data() {
        // calculated is true only for the row expected to run the calculation; every other key
        // must leave the total empty.
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("calculated");
        // These are wrapped as KeyboardModifiers so the values match the column's declared type
        // when they are streamed into a row.
        const auto none = Qt::KeyboardModifiers(Qt::NoModifier);
        const auto alt = Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Enter in Days rented") << "txtDaysRented" << Qt::Key_Return << none << false;
        QTest::newRow("Keypad Enter in Days rented")
            << "txtDaysRented" << Qt::Key_Enter << none << false;
        QTest::newRow("Esc in Days rented") << "txtDaysRented" << Qt::Key_Escape << none << false;
        QTest::newRow("Enter on Calculate") << "cmdCalculate" << Qt::Key_Return << none << false;
        QTest::newRow("Alt+C in Days rented") << "txtDaysRented" << Qt::Key_C << alt << false;
        QTest::newRow("Alt+A in Days rented") << "txtDaysRented" << Qt::Key_A << alt << false;
        QTest::newRow("Space on Calculate") << "cmdCalculate" << Qt::Key_Space << none << true;
    }
    void keys() {
        QFETCH(QString, focus);
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, calculated);
        // The expected 169.5 is three days at the caption's $39, which is 117, plus the 150 miles
        // from 12000 to 12150 at $0.35, which is 52.5.
        customer_->type("Ann", "", "7", "3", "12000", "12150");
        QWidget& window = *customer_->window;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* target = window.findChild<QWidget*>(focus);
        // Focus is placed directly on the row's control, bypassing the Tab order, before the key
        // is sent to it.
        target->setFocus();
        QTest::keyClick(target, key, modifiers);
        QCOMPARE(customer_->label("lblTotalRentalCharge")->text(),
                 calculated ? QStringLiteral("169.5") : QString());
        // The window must still be showing, so neither Esc nor any other key in these rows closes
        // it.
        QVERIFY(window.isVisible());
    }

    // Pairs each text box and figure with the caption label that describes it; in the summary
    // window, Label1 to Label3 caption the three income figures.
    void accessibleNames_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("label");
        const int customer = int(Window::Customer);
        const int summary = int(Window::Summary);
        QTest::newRow("txtCustomerName") << customer << "txtCustomerName"
                                         << "Label2";
        QTest::newRow("txtCustomerAddress") << customer << "txtCustomerAddress"
                                            << "Label3";
        QTest::newRow("txtCarNumber") << customer << "txtCarNumber"
                                      << "Label4";
        QTest::newRow("txtDaysRented") << customer << "txtDaysRented"
                                       << "Label7";
        QTest::newRow("txtOdometerStart") << customer << "txtOdometerStart"
                                          << "Label5";
        QTest::newRow("txtOdometerEnd") << customer << "txtOdometerEnd"
                                        << "Label6";
        QTest::newRow("lblDailyCharge") << customer << "lblDailyCharge"
                                        << "Label9";
        QTest::newRow("LblTotalMileage") << customer << "LblTotalMileage"
                                         << "Label8";
        QTest::newRow("lblMileageCharge") << customer << "lblMileageCharge"
                                          << "Label10";
        QTest::newRow("lblTotalRentalCharge") << customer << "lblTotalRentalCharge"
                                              << "Label11";
        QTest::newRow("lblTotalDailyRentalIncome") << summary << "lblTotalDailyRentalIncome"
                                                   << "Label1";
        QTest::newRow("lblTotalMileageIncome") << summary << "lblTotalMileageIncome"
                                               << "Label2";
        QTest::newRow("lblTotalRentalIncome") << summary << "lblTotalRentalIncome"
                                              << "Label3";
    }
    void accessibleNames() {
        QFETCH(int, window);
        QFETCH(QString, control);
        QFETCH(QString, label);
        QWidget& shown = WindowOf(Window(window));
        auto* named = shown.findChild<QWidget*>(control);
        auto* caption = shown.findChild<QLabel*>(label);
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(named);
        QVERIFY(access != nullptr);
        // A figure's name is the figure a screen reader speaks; its caption describes it.
        if (auto* figure = qobject_cast<QLabel*>(named)) {
            QCOMPARE(access->text(QAccessible::Name), figure->text());
            QCOMPARE(access->text(QAccessible::Description), caption->text());
        } else {
            QCOMPARE(access->text(QAccessible::Name), caption->text());
        }
        // The caption must name the control as its buddy, and the control's accessible Label
        // relations must in turn include the caption.
        QCOMPARE(caption->buddy(), named);
        bool labelled = false;
        // relations yields pairs of another interface and its relation; the loop only asks whether
        // any labelling interface wraps the caption object.
        for (const auto& [other, relation] : access->relations(QAccessible::Label)) {
            labelled = labelled || other->object() == caption;
        }
        QVERIFY(labelled);
    }
};

// QTEST_MAIN builds the application object and runs every private slot in order, wrapping each
// test in init and cleanup; the moc include is needed because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(WindowLayoutTest)
#include "tst_window_layout.moc"
