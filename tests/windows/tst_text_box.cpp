// The entry fields as screen readers get them: named by their captions, their whole text as
// one run of attributes (a run per character, empty, made Orca drop the last character), and
// the selection a field had when the focus left it, so that leaving a field is not heard as
// "Text unselected".

#include "window_test_support.h"
#include "windows/controls/text_box.h"

#include <QAccessible>
#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// What another program asks of a field through the accessibility bus.
enum class Request { Insert, Replace, Delete, Select, MoveCaret, ScrollTo };

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
}

// Sends one request as a client of the accessibility bus would; an insert or replace brings
// "xyz".
void Send(QAccessibleInterface* access, Request request, int start, int end) {
    QAccessibleEditableTextInterface* edit = access->editableTextInterface();
    QAccessibleTextInterface* text = access->textInterface();
    switch (request) {
    case Request::Insert:
        edit->insertText(start, QStringLiteral("xyz"));
        break;
    case Request::Replace:
        edit->replaceText(start, end, QStringLiteral("xyz"));
        break;
    case Request::Delete:
        edit->deleteText(start, end);
        break;
    case Request::Select:
        text->setSelection(0, start, end);
        break;
    case Request::MoveCaret:
        text->setCursorPosition(start);
        break;
    case Request::ScrollTo:
        text->scrollToSubstring(start, end);
        break;
    }
}

std::pair<int, int> SelectionOf(QAccessibleTextInterface* text) {
    int start = -1;
    int end = -1;
    if (text->selectionCount() == 0) {
        return {0, 0};
    }
    text->selection(0, &start, &end);
    return {start, end};
}

} // namespace

Q_DECLARE_METATYPE(Request)

class TextBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterFontSubstitutes(); }

    void fieldsAreEditableTextsNamedByTheirCaptions() {
        CustomerWindowFixture customer;
        QAccessibleInterface* days = Accessible(customer.field("txtDaysRented"));
        QCOMPARE(days->role(), QAccessible::EditableText);
        QCOMPARE(days->text(QAccessible::Name), QStringLiteral("Days rented"));
        QVERIFY(days->state().editable);
        QVERIFY(days->state().focusable);
        QVERIFY(days->textInterface() != nullptr);
        QVERIFY(days->editableTextInterface() != nullptr);
    }

    void wholeTextIsOneRun_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a reading") << "12150";
        QTest::newRow("one digit") << "3";
        QTest::newRow("letters") << "abc";
        QTest::newRow("Persian digits") << u"\u06F1\u06F2"_s;
    }
    void wholeTextIsOneRun() {
        QFETCH(QString, text);
        CustomerWindowFixture customer;
        QLineEdit* field = customer.field("txtOdometerEnd");
        field->setText(text);
        QAccessibleTextInterface* access = Accessible(field)->textInterface();
        QCOMPARE(access->characterCount(), int(text.size()));
        QCOMPARE(access->text(0, access->characterCount()), text);
        for (int offset = 0; offset < text.size(); ++offset) {
            int start = -1;
            int end = -1;
            access->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, int(text.size()));
        }
    }

    // Tab selects a filled field's text; leaving it, the field shows no selection, but screen
    // readers keep the one they heard until the text changes (Clear empties it).
    void selectionHeardIsKeptAfterTheFocusLeaves() {
        CustomerWindowFixture customer;
        customer.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(customer.window.get()));
        QLineEdit* start = customer.field("txtOdometerStart");
        QLineEdit* end = customer.field("txtOdometerEnd");
        start->setText("12000");
        end->setText("12150");
        QAccessibleTextInterface* access = Accessible(end)->textInterface();
        QCOMPARE(SelectionOf(access), std::make_pair(0, 0));

        end->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(end->hasFocus());
        QCOMPARE(end->selectedText(), QStringLiteral("12150"));
        QCOMPARE(SelectionOf(access), std::make_pair(0, 5));

        start->setFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(start->hasFocus());
        QVERIFY(!end->hasSelectedText()); // as the field looks
        QCOMPARE(SelectionOf(access), std::make_pair(0, 5));

        end->setText(QString());
        QCOMPARE(SelectionOf(access), std::make_pair(0, 0));
    }

    // What a screen reader types goes into the field as typed.
    void editableTextChangesTheField() {
        CustomerWindowFixture customer;
        QLineEdit* name = customer.field("txtCustomerName");
        QAccessibleEditableTextInterface* edit = Accessible(name)->editableTextInterface();
        edit->insertText(0, QStringLiteral("Ann"));
        QCOMPARE(name->text(), QStringLiteral("Ann"));
        edit->replaceText(0, 3, QStringLiteral("Bob"));
        QCOMPARE(name->text(), QStringLiteral("Bob"));
        edit->insertText(3, QStringLiteral(" Lee"));
        edit->deleteText(0, 4);
        QCOMPARE(name->text(), QStringLiteral("Lee"));
    }

    // Any program on the accessibility bus may ask with any offsets: one outside the text
    // ("Ann", offsets 0 to 3) leaves the field as it was (an offset far past the end once
    // made the field fill the gap, 200 million characters).
    void requestsOutsideTheTextChangeNothing_data() {
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        // clang-format off
        QTest::newRow("insert far past the end")    << Request::Insert    << 200'000'000 << 0;
        QTest::newRow("insert one past the end")    << Request::Insert    << 4           << 0;
        QTest::newRow("insert before the start")    << Request::Insert    << -1          << 0;
        QTest::newRow("insert at the lowest int")   << Request::Insert    << kIntMin     << 0;
        QTest::newRow("replace past the end")       << Request::Replace   << 2           << 200'000'000;
        QTest::newRow("replace from before")        << Request::Replace   << -1          << 2;
        QTest::newRow("replace backwards")          << Request::Replace   << 2           << 1;
        QTest::newRow("replace all ints")           << Request::Replace   << kIntMin     << kIntMax;
        QTest::newRow("delete one past the end")    << Request::Delete    << 0           << 4;
        QTest::newRow("delete from before")         << Request::Delete    << -1          << 3;
        QTest::newRow("delete backwards")           << Request::Delete    << 3           << 0;
        QTest::newRow("select past the end")        << Request::Select    << 1           << 200'000'000;
        QTest::newRow("select from before")         << Request::Select    << -1          << 2;
        QTest::newRow("select all ints")            << Request::Select    << kIntMin     << kIntMax;
        QTest::newRow("caret past the end")         << Request::MoveCaret << 4           << 0;
        QTest::newRow("caret before the start")     << Request::MoveCaret << -1          << 0;
        QTest::newRow("scroll to past the end")     << Request::ScrollTo  << 200'000'000 << 200'000'001;
        // clang-format on
    }
    void requestsOutsideTheTextChangeNothing() {
        QFETCH(Request, request);
        QFETCH(int, start);
        QFETCH(int, end);
        CustomerWindowFixture customer;
        QLineEdit* name = customer.field("txtCustomerName");
        name->setText(QStringLiteral("Ann"));
        name->setSelection(1, 1); // "n", the caret after it
        Send(Accessible(name), request, start, end);
        QCOMPARE(name->text(), QStringLiteral("Ann"));
        QCOMPARE(name->selectionStart(), 1);
        QCOMPARE(name->selectedText(), QStringLiteral("n"));
        QCOMPARE(name->cursorPosition(), 2);
    }

    // The same requests within the text, up to its end, do what they say.
    void requestsUpToTheEndAreDone_data() {
        QTest::addColumn<Request>("request");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart"); // -1: none
        QTest::addColumn<int>("caret");
        // clang-format off
        QTest::newRow("insert at the end")     << Request::Insert    << 3 << 0 << "Annxyz" << -1 << 6;
        QTest::newRow("insert at the start")   << Request::Insert    << 0 << 0 << "xyzAnn" << -1 << 6;
        QTest::newRow("replace to the end")    << Request::Replace   << 1 << 3 << "Axyz"   << -1 << 4;
        QTest::newRow("delete all")            << Request::Delete    << 0 << 3 << ""       << -1 << 0;
        QTest::newRow("delete nothing at end") << Request::Delete    << 3 << 3 << "Ann"    << -1 << 0;
        QTest::newRow("select to the end")     << Request::Select    << 1 << 3 << "Ann"    << 1  << 3;
        QTest::newRow("select backwards")      << Request::Select    << 3 << 0 << "Ann"    << 0  << 0;
        QTest::newRow("caret at the end")      << Request::MoveCaret << 3 << 0 << "Ann"    << -1 << 3;
        // clang-format on
    }
    void requestsUpToTheEndAreDone() {
        QFETCH(Request, request);
        QFETCH(int, start);
        QFETCH(int, end);
        CustomerWindowFixture customer;
        QLineEdit* name = customer.field("txtCustomerName");
        name->setText(QStringLiteral("Ann"));
        name->setCursorPosition(0);
        Send(Accessible(name), request, start, end);
        QTEST(name->text(), "text");
        QTEST(name->selectionStart(), "selectionStart");
        QTEST(name->cursorPosition(), "caret");
    }

    // Reading outside the text gets nothing: no text, no run of attributes, no place.
    void readingOutsideTheTextGetsNothing_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("past the end") << 2 << 200'000'000;
        QTest::newRow("from before the start") << -1 << 2;
        QTest::newRow("backwards") << 2 << 1;
        QTest::newRow("all ints") << kIntMin << kIntMax;
    }
    void readingOutsideTheTextGetsNothing() {
        QFETCH(int, start);
        QFETCH(int, end);
        CustomerWindowFixture customer;
        QLineEdit* name = customer.field("txtCustomerName");
        name->setText(QStringLiteral("Ann"));
        QAccessibleTextInterface* text = Accessible(name)->textInterface();
        QCOMPARE(text->text(start, end), QString());
        QCOMPARE(text->text(0, 3), QStringLiteral("Ann")); // the whole text, to its end
        QCOMPARE(text->text(3, 3), QString());
        VerifyNothingOutsideTheText(text, 3, {start, end});
    }
};

QTEST_MAIN(TextBoxTest)
#include "tst_text_box.moc"
