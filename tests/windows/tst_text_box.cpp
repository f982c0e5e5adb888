// The entry fields as screen readers get them: named by their captions, their whole text as
// one run of attributes (a run per character, empty, made Orca drop the last character), and
// the selection a field had when the focus left it, so that leaving a field is not heard as
// "Text unselected".

#include "window_test_support.h"
#include "windows/controls/text_box.h"

#include <QAccessible>
#include <QtTest>

namespace {

QAccessibleInterface* Accessible(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget);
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
        QTest::newRow("Persian digits") << u"\u06F1\u06F2"_qs;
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
};

QTEST_MAIN(TextBoxTest)
#include "tst_text_box.moc"
