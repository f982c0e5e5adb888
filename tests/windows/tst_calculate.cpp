// Calculate through the customer information window: the invoice of the typed figures in
// the four result labels, and the failures reported in the clerk's words.

#include "window_test_support.h"

#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Most tests drive a CustomerWindowFixture, which types into the window's fields, presses its
// buttons and gathers into failures the messages a failure would show.
class CalculateTest : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test slot, so the substitutes are in place before any window is
    // built.
    void initTestCase() { RegisterFontSubstitutes(); }

    void invoice_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("results");
        // clang-format off
        //             row name                                 days      start     end       results
        QTest::newRow("3 days, 150 miles")                  << "3"     << "12000"  << "12150"  << QStringList{"117", "150", "52.5", "169.5"};
        // Two days at 39 a day, the rate the first row implies through 117 / 3, give 78; empty
        // readings make 0 miles and no mileage charge.
        QTest::newRow("empty readings count as 0")          << "2"     << ""       << ""       << QStringList{"78", "0", "0", "78"};
        // Days may be fractional: 2.5 × 39 = 97.5.
        QTest::newRow("2.5 days, equal readings")           << "2.5"   << "100"    << "100"    << QStringList{"97.5", "0", "0", "97.5"};
        // The readings are not swapped: 200 − 500 = −300 miles, −300 × 0.35 = −105, and 39 − 105 =
        // −66.
        QTest::newRow("end below start")                    << "1"     << "500"    << "200"    << QStringList{"39", "-300", "-105", "-66"};
        // 7 × 0.35 must print as 2.45 and the total as 41.45, with no stray trailing digits.
        QTest::newRow("7 miles without float noise")        << "1"     << "0"      << "7"      << QStringList{"39", "7", "2.45", "41.45"};
        QTest::newRow("readings of blanks count as 0")      << "2"     << "  "     << "\t"     << QStringList{"78", "0", "0", "78"};
        // Blanks around the days and between digit groups of a reading are dropped, so "12 000"
        // reads as 12000.
        QTest::newRow("blanks around days, inside readings")<< "  3  " << "12 000" << "12 150" << QStringList{"117", "150", "52.5", "169.5"};
        // Trailing carriage returns and line feeds from a pasted cell are dropped; a line break
        // between two numbers is refused below.
        QTest::newRow("cells pasted from a spreadsheet")    << "3\r\n" << "12000\n" << "12150\r\n" << QStringList{"117", "150", "52.5", "169.5"};
        // clang-format on
    }
    void invoice() {
        QFETCH(QString, days);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, results);
        CustomerWindowFixture customer;
        // The six texts go to name, address, car, days, beginning and ending reading, the order
        // fields() returns; results() lists daily charge, total mileage, mileage charge and total.
        customer.type("Ann", "12 Harbour Road", "7", days, start, end);
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), results);
        QVERIFY(customer.failures.isEmpty());
        // Calculate reads, never rewrites, the entry fields.
        QCOMPARE(customer.fields(), (QStringList{"Ann", "12 Harbour Road", "7", days, start, end}));
        // Calculate alone opens no summary, so ShownSummary() stays null.
        QVERIFY(ShownSummary() == nullptr);
    }

    void secondPressUsesTextsAsTheyAreThen() {
        CustomerWindowFixture customer;
        customer.type("Ann", "", "7", "3", "12000", "12150");
        customer.press("cmdCalculate");
        customer.field("txtDaysRented")->setText("2");
        customer.field("txtOdometerEnd")->setText("12000");
        // The second press reads 2 days and equal readings afresh: 2 × 39 = 78 and 0 miles,
        // nothing carried from the first press.
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), (QStringList{"78", "0", "0", "78"}));
    }

    // A failure is reported once, the results stay empty (the figures they were of changed),
    // and the focus goes to the field whose figure is at fault, its text selected to type over.
    void failure_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // The expected messages are spelt out in full, so any change in the window's wording fails
        // these rows.
        const QString notNumber =
            "Days rented is not a number. Type the number of days, for example 3.";
        const QString emptyDays = "Days rented is empty. Type the number of days, for example 3.";
        const QString tooManyDays = "Days rented is too large to calculate with exactly. Type the "
                                    "number of days, for example 3.";
        const auto readingTooLarge = [](const char* which, const QString& typed) {
            return QStringLiteral("The odometer %1 reading \"\u2066%2\u2069\" is too large to "
                                  "calculate with exactly. Type the reading in digits only, for "
                                  "example 12000.")
                .arg(QLatin1String(which), typed);
        };
        const auto severalReadings = [](const char* which, const QString& quoted,
                                        const char* separator) {
            return QStringLiteral("The odometer %1 reading \"\u2066%2\u2069\" holds more than one "
                                  "number, separated by %3. Type one reading, for example 12000.")
                .arg(QLatin1String(which), quoted, QLatin1String(separator));
        };
        const auto invisibleInReading = [](const char* which, const QString& quoted,
                                           const char* character) {
            return QStringLiteral(
                       "The odometer %1 reading \"\u2066%2\u2069\" holds %3, which is no "
                       "part of a number. Type the reading in digits only, for example "
                       "12000.")
                .arg(QLatin1String(which), quoted, QLatin1String(character));
        };
        // A reading is quoted as typed, isolated so that it cannot reorder the message.
        const auto reading = [](const char* which, const QString& typed) {
            return QStringLiteral("The odometer %1 reading \"\u2066%2\u2069\" is not a plain "
                                  "number. Type the reading in digits only, for example 12000.")
                .arg(QLatin1String(which), typed);
        };
        // The focus column holds object names that failure() looks up with customer.field.
        const QString days = "txtDaysRented";
        const QString start = "txtOdometerStart";
        const QString end = "txtOdometerEnd";
        // clang-format off
        //             row name                                   days       start      end       message             focus
        QTest::newRow("empty days")                           << ""       << "0"      << "10"   << emptyDays        << days;
        QTest::newRow("days in words")                        << "3 days" << "0"      << "10"   << notNumber        << days;
        QTest::newRow("days only blanks")                     << "   "    << "0"      << "10"   << emptyDays        << days;
        // A comma where the point belongs earns an extra hint after the usual message.
        QTest::newRow("days with a comma for the point")      << ",5"     << "0"      << "10"   << notNumber + " For two and a half days type 2.5." << days;
        // A no-break space is not taken as a blank between digit groups; the days are quoted and
        // the character is named.
        QTest::newRow("days with a no-break space")           << "1\u00A0000" << "0" << "10"   << "Days rented \"\u20661\u00A0000\u2069\" holds a no-break space, which is no part of a number. Type the number of days, for example 3." << days;
        QTest::newRow("days beyond the number range")         << "1e309"  << "0"      << "10"   << tooManyDays      << days;
        QTest::newRow("days of 10^15")                        << "1000000000000000" << "0" << "10" << tooManyDays  << days;
        QTest::newRow("negative days of 10^15")               << "-1e15"  << "0"      << "10"   << tooManyDays      << days;
        // 1e307 days is in range, but at 39 a day its charge, 3.9e308, is not, and the days are
        // blamed.
        QTest::newRow("days whose charge is beyond the range") << "1e307" << "0"      << "10"   << tooManyDays      << days;
        // Each reading alone is in range but the mileage, 1e308 − (−1e308) = 2e308, is not; the
        // beginning reading is blamed.
        QTest::newRow("readings of opposite huge signs")      << "1"      << "-1e308" << "1e308" << readingTooLarge("beginning", "-1e308") << start;
        QTest::newRow("beginning beyond the number range")    << "1"      << "1e400"  << "0"    << readingTooLarge("beginning", "1e400") << start;
        QTest::newRow("ending beyond the number range")       << "1"      << "0"      << "1e400" << readingTooLarge("ending", "1e400") << end;
        // Both readings are refused, and the beginning one is the one reported.
        QTest::newRow("eighteen-digit readings")              << "1"      << "123456789012345678" << "123456789012345978" << readingTooLarge("beginning", "123456789012345678") << start;
        QTest::newRow("seventeen-digit ending")               << "1"      << "0"      << "12345678901234868" << readingTooLarge("ending", "12345678901234868") << end;
        // Inside the quote the line break shows as U+21B5, so the clerk sees where the cells met.
        QTest::newRow("two cells pasted as a reading")        << "1"      << "12000"  << "12150\n12300" << severalReadings("ending", "12150\u21B512300", "a line break") << end;
        QTest::newRow("a row pasted as a reading")            << "1"      << "12000\t12150" << "" << severalReadings("beginning", "12000\u21E512150", "a tab") << start;
        // With both a tab and a line break in the text, the row expects the tab to be named.
        QTest::newRow("a block pasted as a reading")          << "1"      << "1\t2\n3" << ""   << severalReadings("beginning", "1\u21E52\u21B53", "a tab") << start;
        QTest::newRow("two cells pasted as days")             << "3\r\n4" << ""       << ""     << "Days rented \"\u20663\u21B54\u2069\" holds more than one number, separated by a line break. Type one number of days, for example 3." << days;
        QTest::newRow("a no-break space in a reading")        << "1"      << "0"      << "45\u00A0630" << invisibleInReading("ending", "45\u00A0630", "a no-break space") << end;
        QTest::newRow("a zero-width space in a reading")      << "1"      << "45\u200B630" << "0" << invisibleInReading("beginning", "45\u200B630", "a zero-width space") << start;
        // 4e306 × 39 = 1.56e308 and 1e308 × 0.35 = 3.5e307, but the total, about 1.91e308, is
        // beyond the range; the days, behind the larger charge, are blamed.
        QTest::newRow("days of a total beyond the range")     << "4e306"  << "0"      << "1e308" << tooManyDays     << days;
        // A comma is not taken as a group separator in a reading, so "12,000" is refused.
        QTest::newRow("grouped readings")                     << "1"      << "12,000" << "12,150" << reading("beginning", "12,000") << start;
        QTest::newRow("no digits in the beginning reading")   << "1"      << "abc"    << "12150" << reading("beginning", "abc") << start;
        QTest::newRow("letters after the ending reading")     << "1"      << "12000"  << "12abc" << reading("ending", "12abc") << end;
        // The days are checked before either reading, so only the days message appears though both
        // readings are bad too.
        QTest::newRow("days before a refused reading")        << "x"      << "abc"    << "$12"  << notNumber        << days;
        // clang-format on
    }
    void failure() {
        QFETCH(QString, days);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        CustomerWindowFixture customer;
        // A first good press fills the results, so each row also shows that a failure empties
        // them.
        customer.type("Ann", "", "7", "3", "12000", "12150");
        customer.press("cmdCalculate");
        customer.type("Bea", "1 Quay", "9", days, start, end);
        customer.press("cmdCalculate");
        QCOMPARE(customer.failures, QStringList{message});
        // QStringList(4) is four empty strings, one for each result label.
        QCOMPARE(customer.results(), QStringList(4));
        QCOMPARE(customer.fields(), (QStringList{"Bea", "1 Quay", "9", days, start, end}));
        QLineEdit* field = customer.field(qPrintable(focus));
        // QTRY_COMPARE retries until the focus arrives or its timeout passes, so focus that is
        // given after the press returns still counts.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // With the whole text selected, the next key typed replaces it.
        QCOMPARE(field->selectedText(), field->text());
    }

    // The results belong to the figures on screen: a change of the days or of a reading
    // empties them at once, a change of the customer's details keeps them.
    void resultsFollowTheFigures_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        // clang-format off
        QTest::newRow("the name")              << "txtCustomerName"    << "Zed"   << true;
        QTest::newRow("the address")           << "txtCustomerAddress" << "1 Quay" << true;
        QTest::newRow("the car")               << "txtCarNumber"       << "9"     << true;
        QTest::newRow("the days")              << "txtDaysRented"      << "5"     << false;
        // Even a text that is no number empties the results, and no message is raised.
        QTest::newRow("the days, a letter on") << "txtDaysRented"      << "30O"   << false;
        QTest::newRow("the beginning reading") << "txtOdometerStart"   << "11000" << false;
        QTest::newRow("the ending reading")    << "txtOdometerEnd"     << "12500" << false;
        // clang-format on
    }
    void resultsFollowTheFigures() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        CustomerWindowFixture customer;
        customer.type("Ann", "", "7", "3", "12000", "12150");
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), (QStringList{"117", "150", "52.5", "169.5"}));
        QLineEdit* edited = customer.field(qPrintable(field));
        // Selecting first makes the typed keys replace the old text, so the field ends up holding
        // exactly typed.
        edited->selectAll();
        QTest::keyClicks(edited, typed); // as the clerk types, a key at a time
        QCOMPARE(edited->text(), typed);
        QCOMPARE(customer.results(),
                 kept ? (QStringList{"117", "150", "52.5", "169.5"}) : QStringList(4));
        QVERIFY(customer.failures.isEmpty());
    }

    // The clerk's own message box: a refused reading quoted in it shows as typed, never as
    // markup; its lines wrap within the window's width and it opens centred on the window.
    void messageBoxShowsTheTypedTextAsText() {
        // A QMessageBox shown modally blocks inside the click below until it is closed.
        frmIndividualRecord window; // with its own message box, not the fixture's collector
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Child<QLineEdit>(window, "txtDaysRented")->setText("1");
        // A reading that looks like markup, which a rich-text box would render bold instead of
        // quoting.
        Child<QLineEdit>(window, "txtOdometerStart")->setText("<b>12</b>");
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        QRect box;
        QTimer poll;
        // The box runs its own event loop, so the timer keeps firing during the blocked click; the
        // first poll that finds the box copies its text, format and frame, then accepts it, which
        // lets the click return.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* message = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = message->text();
                format = message->textFormat();
                box = message->frameGeometry();
                message->accept();
            }
        });
        poll.start(10);
        QTest::mouseClick(Child<QPushButton>(window, "cmdCalculate"), Qt::LeftButton);
        poll.stop();
        // An empty text means no poll ever found a modal box.
        QVERIFY2(!shown.isEmpty(), "no message box was shown");
        QCOMPARE(format, Qt::PlainText);
        QVERIFY2(shown.contains("\"\u2066<b>12</b>\u2069\""), qPrintable(shown));
        const QRect frame = window.frameGeometry();
        QVERIFY2(
            box.width() <= frame.width(),
            qPrintable(QStringLiteral("%1 px wide in %2").arg(box.width()).arg(frame.width())));
        // The manhattan length adds the x and y differences, so together the centres may differ by
        // at most one pixel.
        QVERIFY2((box.center() - frame.center()).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("box centred at %1,%2, window at %3,%4")
                                .arg(box.center().x())
                                .arg(box.center().y())
                                .arg(frame.center().x())
                                .arg(frame.center().y())));
    }
};

QTEST_MAIN(CalculateTest)
#include "tst_calculate.moc"
