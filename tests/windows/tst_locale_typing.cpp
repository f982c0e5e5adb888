// What the clerk types, read in the desktop's own locale: every figure as the clerk meant it,
// or a refusal that names the field and says how to type it. The program reads the locale
// from the environment once, so CTest runs this program once per locale (LC_ALL); each run
// takes the rows of its locale.

#include "window_test_support.h"

#include <QtTest>

namespace {

struct TypingRow {
    const char* locale;
    const char* name;
    const char* days;
    const char* start;
    const char* end;
    QStringList results; ///< empty where the typing is refused
    QString message;
    const char* focus;
};

QString Reading(const char* which, const char* typed) {
    return QStringLiteral("The odometer %1 reading \"\u2066%2\u2069\" is not a plain number. "
                          "Type the reading in digits only, for example 12000.")
        .arg(QLatin1String(which), QString::fromUtf8(typed));
}

const QString kDaysNotANumber =
    QStringLiteral("Days rented is not a number. Type the number of days, for example 3.");

const QStringList kExample{"117", "150", "52.5", "169.5"};
const QStringList kCommaExample{"117", "150", "52,5", "169,5"};

// clang-format off
const TypingRow kRows[] = {
    {"C.UTF-8",     "example",                 "3", "12000", "12150", kExample, {}, nullptr},
    {"en_US.UTF-8", "example",                 "3", "12000", "12150", kExample, {}, nullptr},
    {"de_DE.UTF-8", "example",                 "3", "12000", "12150", kCommaExample, {}, nullptr},
    {"fr_FR.UTF-8", "example",                 "3", "12000", "12150", kCommaExample, {}, nullptr},
    {"de_CH.UTF-8", "example",                 "3", "12000", "12150", kExample, {}, nullptr},
    {"en_IN.UTF-8", "example",                 "3", "12000", "12150", kExample, {}, nullptr},
    {"C.UTF-8",     "empty readings",          "2", "",      "",      {"78", "0", "0", "78"}, {}, nullptr},
    {"de_DE.UTF-8", "empty readings",          "2", "",      "",      {"78", "0", "0", "78"}, {}, nullptr},
    {"de_DE.UTF-8", "days with a point",       "2.5", "100", "100",   {}, kDaysNotANumber + " For two and a half days type 2,5.", "txtDaysRented"},
    {"fr_FR.UTF-8", "days with a point",       "2.5", "100", "100",   {}, kDaysNotANumber + " For two and a half days type 2,5.", "txtDaysRented"},
    {"en_US.UTF-8", "days with a comma",       "2,5", "100", "100",   {}, kDaysNotANumber + " For two and a half days type 2.5.", "txtDaysRented"},
    {"en_US.UTF-8", "days in a group of two",  "12,34", "100", "100", {}, kDaysNotANumber + " For two and a half days type 2.5.", "txtDaysRented"},
    {"en_US.UTF-8", "days in words",           "three", "100", "100", {}, kDaysNotANumber, "txtDaysRented"},
    {"en_US.UTF-8", "grouped readings",        "3", "12,000", "12,150", {}, Reading("beginning", "12,000"), "txtOdometerStart"},
    {"de_DE.UTF-8", "point-grouped readings",  "3", "12.000", "12.150", {}, Reading("beginning", "12.000"), "txtOdometerStart"},
    {"C.UTF-8",     "letters for a reading",   "3", "abc",   "12150", {}, Reading("beginning", "abc"), "txtOdometerStart"},
    {"C.UTF-8",     "letters after a reading", "3", "12000", "12abc", {}, Reading("ending", "12abc"), "txtOdometerEnd"},
    {"C.UTF-8",     "a currency sign",         "3", "12000", "$12",   {}, Reading("ending", "$12"), "txtOdometerEnd"},
    {"C.UTF-8",     "two points",              "3", "3.5.6", "12150", {}, Reading("beginning", "3.5.6"), "txtOdometerStart"},
    {"en_US.UTF-8", "Arabic-Indic and Persian digits", "3", "12000", "١٢١٥۰", kExample, {}, nullptr},
    {"en_US.UTF-8", "full-width days",         "１２．５", "", "",    {"487.5", "0", "0", "487.5"}, {}, nullptr},
    {"fr_FR.UTF-8", "days grouped by a space", "1 000", "", "",       {"39000", "0", "0", "39000"}, {}, nullptr},
    {"de_CH.UTF-8", "days grouped by an apostrophe", "1'000", "", "", {"39000", "0", "0", "39000"}, {}, nullptr},
    {"en_IN.UTF-8", "days grouped as in India", "1,00,000", "", "",   {"3900000", "0", "0", "3900000"}, {}, nullptr},
    // Either no-break space groups where the locale groups with one (French spreadsheets write
    // U+00A0, the locale has U+202F).
    {"fr_FR.UTF-8", "days grouped by a no-break space", "1\u00A0000", "", "", {"39000", "0", "0", "39000"}, {}, nullptr},
    {"fr_FR.UTF-8", "days grouped by a narrow space", "1\u202F000", "", "", {"39000", "0", "0", "39000"}, {}, nullptr},
    // Cells pasted from a spreadsheet.
    {"en_US.UTF-8", "cells ending a line",     "3\r\n", "12000\n", "12150\r\n", kExample, {}, nullptr},
    {"de_DE.UTF-8", "a cell of comma days",    "2,5\r\n", "", "",   {"97,5", "0", "0", "97,5"}, {}, nullptr},
    {"de_DE.UTF-8", "two cells as a reading",  "3", "12000", "12150\n12300", {}, QStringLiteral("The odometer ending reading \"\u206612150\u21B512300\u2069\" holds more than one number, separated by a line break. Type one reading, for example 12000."), "txtOdometerEnd"},
    {"de_DE.UTF-8", "a row as a reading",      "3", "12000\t12150", "", {}, QStringLiteral("The odometer beginning reading \"\u206612000\u21E512150\u2069\" holds more than one number, separated by a tab. Type one reading, for example 12000."), "txtOdometerStart"},
    // A reading with this desktop's decimal separator: readings take a point.
    {"de_DE.UTF-8", "a reading with a comma fraction", "3", "12000,5", "12150", {}, Reading("beginning", "12000,5") + QStringLiteral(" Readings take a point for a fraction: type \u206612000.5\u2069."), "txtOdometerStart"},
    // Pashto: the Arabic decimal separator, said in the hint.
    {"ps_AF.UTF-8", "example",                 "3", "12000", "12150", {"117", "150", "52\u066B5", "169\u066B5"}, {}, nullptr},
    {"ps_AF.UTF-8", "days with the Arabic separator", "\u0662\u066B\u0665", "", "", {"97\u066B5", "0", "0", "97\u066B5"}, {}, nullptr},
    {"ps_AF.UTF-8", "days with a point",       "2.5", "100", "100",   {}, kDaysNotANumber + QStringLiteral(" For two and a half days type 2\u066B5."), "txtDaysRented"},
};
// clang-format on

QByteArray RunLocale() {
    return qgetenv("LC_ALL");
}

} // namespace

class LocaleTypingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        RegisterFontSubstitutes();
        const bool known =
            std::any_of(std::begin(kRows), std::end(kRows),
                        [](const TypingRow& row) { return RunLocale() == row.locale; });
        QVERIFY2(known, "LC_ALL names none of the table's locales");
    }

    void typing_data() {
        QTest::addColumn<int>("row");
        for (const TypingRow& row : kRows) {
            if (RunLocale() == row.locale) {
                QTest::newRow(row.name) << static_cast<int>(&row - kRows);
            }
        }
    }
    // A refusal is reported once, the results stay empty (the figures they were of changed), and
    // the focus goes to the field it names, its text selected to type over.
    void typing() {
        QFETCH(int, row);
        const TypingRow& typed = kRows[row];
        CustomerWindowFixture customer;
        customer.type("Ann", "", "7", "1", "0", "7");
        customer.press("cmdCalculate");
        QVERIFY(!customer.results().contains(QString()));
        QVERIFY(customer.failures.isEmpty());

        customer.type("Bea", "1 Quay", "9", QString::fromUtf8(typed.days),
                      QString::fromUtf8(typed.start), QString::fromUtf8(typed.end));
        customer.press("cmdCalculate");
        if (typed.focus == nullptr) {
            QCOMPARE(customer.failures, QStringList());
            QCOMPARE(customer.results(), typed.results);
            return;
        }
        QCOMPARE(customer.failures, QStringList{typed.message});
        QCOMPARE(customer.results(), QStringList(4));
        QLineEdit* field = customer.field(typed.focus);
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), field->text());
    }
};

QTEST_MAIN(LocaleTypingTest)
#include "tst_locale_typing.moc"
