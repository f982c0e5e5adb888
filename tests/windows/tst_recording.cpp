// Clear records the invoice on display into the rental summary and empties the fields;
// Exit ends everything.

#include "arith/ledger.h"
#include "window_test_support.h"
#include "windows/forms/invoice_recording.h"

#include <QEventLoop>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString AnnLine = "Customer Ann rented car # 7.  Total Invoice: $ 169.5 ";
const QString BobLine = "Customer Bob rented car # 12.  Total Invoice: $ 78 ";
const QString NothingCalculated =
    "There is no calculated invoice to record yet. Press Calculate first.";

void RecordAnn(CustomerWindowFixture& customer) {
    customer.type("Ann", "12 Harbour Road", "7", "3", "12000", "12150");
    customer.press("cmdCalculate");
    customer.press("cmdClear");
}

void RecordBob(CustomerWindowFixture& customer) {
    customer.type("Bob", "", "12", "2", "", "");
    customer.press("cmdCalculate");
    customer.press("cmdClear");
}

} // namespace

class RecordingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterFontSubstitutes(); }
    void cleanup() { CloseSummary(); }

    void annThenSecondInvoice() {
        CustomerWindowFixture customer;
        QVERIFY(ShownSummary() == nullptr);
        RecordAnn(customer);
        QVERIFY(customer.failures.isEmpty());
        frmSummaryPage* summary = ShownSummary();
        QVERIFY(summary != nullptr && summary->isVisible());
        QCOMPARE(ViewOfSummary().lines, QStringList{AnnLine});
        QCOMPARE(ViewOfSummary().totals, (QStringList{"117", "52.5", "169.5"}));

        // All ten fields are empty and the clerk is in the summary.
        QCOMPARE(customer.fields(), QStringList(6));
        QCOMPARE(customer.results(), QStringList(4));
        QTRY_COMPARE(QApplication::activeWindow(), summary);
        QTRY_COMPARE(QApplication::focusWidget(), Child<PrintArea>(*summary, "picSummary"));

        RecordBob(customer);
        QVERIFY(customer.failures.isEmpty());
        QCOMPARE(ShownSummary(), summary);
        QCOMPARE(ViewOfSummary().lines, (QStringList{AnnLine, BobLine}));
        QCOMPARE(ViewOfSummary().totals, (QStringList{"195", "52.5", "247.5"}));
    }

    // Clear finds no charges: the summary is shown, nothing is printed or recorded, and the
    // window keeps what it showed.
    void clearWithoutCharges_data() {
        QTest::addColumn<bool>("recordFirst");
        QTest::newRow("before any Calculate") << false;
        QTest::newRow("twice in a row") << true;
    }
    void clearWithoutCharges() {
        QFETCH(bool, recordFirst);
        CustomerWindowFixture customer;
        if (recordFirst) {
            RecordAnn(customer);
        }
        const SummaryView before = ViewOfSummary();
        customer.type("Cy", "3 Mill Lane", "5", "4", "10", "20");
        customer.press("cmdClear");

        QCOMPARE(customer.failures, QStringList{NothingCalculated});
        QVERIFY(ShownSummary() != nullptr && ShownSummary()->isVisible());
        const SummaryView after = ViewOfSummary();
        QCOMPARE(after.lines, before.lines);
        QCOMPARE(after.totals, recordFirst ? before.totals : QStringList(3));
        QCOMPARE(Child<PrintArea>(*ShownSummary(), "picSummary")->Text(),
                 before.lines.isEmpty() ? QString() : before.lines.join('\n') + '\n');
        QCOMPARE(customer.fields(), (QStringList{"Cy", "3 Mill Lane", "5", "4", "10", "20"}));
        QCOMPARE(customer.results(), QStringList(4));
        // The clerk is where the message says: at Calculate.
        QTRY_COMPARE(QApplication::focusWidget(),
                     Child<QPushButton>(*customer.window, "cmdCalculate"));

        // The ledger recorded nothing either: the next invoice adds to Ann's alone.
        RecordBob(customer);
        QCOMPARE(ViewOfSummary().totals, recordFirst ? (QStringList{"195", "52.5", "247.5"})
                                                     : (QStringList{"78", "0", "78"}));
    }

    // What is recorded are the charges of the figures on screen: the name and car as they are
    // when Clear is pressed (the address is printed nowhere), while days or readings changed
    // since Calculate leave no charges to record, even where Calculate refused them.
    void fieldsEditedBetweenCalculateAndClear_data() {
        QTest::addColumn<QStringList>("typed"); // the six fields after Calculate
        QTest::addColumn<bool>("calculateAgain");
        QTest::addColumn<QString>("line"); // empty: nothing recorded
        const QString bea = "Customer Bea rented car # 9.  Total Invoice: $ 169.5 ";
        // clang-format off
        QTest::newRow("the customer's details")   << QStringList{"Bea", "1 Quay", "9", "3", "12000", "12150"} << false << bea;
        QTest::newRow("the days")                 << QStringList{"Zed", "", "7", "5", "12000", "12150"}       << false << "";
        QTest::newRow("the ending reading")       << QStringList{"Zed", "", "7", "3", "12000", "12500"}       << false << "";
        QTest::newRow("the beginning reading")    << QStringList{"Ann", "", "7", "3", "11000", "12150"}       << false << "";
        QTest::newRow("days refused at Calculate") << QStringList{"Ann", "", "7", "30O", "12000", "12150"}    << true  << "";
        // clang-format on
    }
    void fieldsEditedBetweenCalculateAndClear() {
        QFETCH(QStringList, typed);
        QFETCH(bool, calculateAgain);
        QFETCH(QString, line);
        CustomerWindowFixture customer;
        customer.type("Ann", "12 Harbour Road", "7", "3", "12000", "12150");
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), (QStringList{"117", "150", "52.5", "169.5"}));
        customer.type(typed[0], typed[1], typed[2], typed[3], typed[4], typed[5]);
        if (calculateAgain) {
            customer.press("cmdCalculate");
            QCOMPARE(customer.failures.size(), 1);
            customer.failures.clear();
        }
        customer.press("cmdClear");
        if (line.isEmpty()) {
            QCOMPARE(customer.failures, QStringList{NothingCalculated});
            QCOMPARE(ViewOfSummary().lines, QStringList());
            QCOMPARE(ViewOfSummary().totals, QStringList(3));
            QCOMPARE(customer.fields(), typed);
            return;
        }
        QVERIFY(customer.failures.isEmpty());
        QCOMPARE(ViewOfSummary().lines, QStringList{line});
        QCOMPARE(ViewOfSummary().totals, (QStringList{"117", "52.5", "169.5"}));
    }

    // A clerk on a Persian keyboard types the digits of that script; the figures and the
    // recorded amount are written as the program writes every figure.
    void rentalTypedInPersianDigits() {
        CustomerWindowFixture customer;
        customer.type("Ann", "", u"\u06F7"_s, u"\u06F3"_s, u"\u06F1\u06F2\u06F0\u06F0\u06F0"_s,
                      u"\u06F1\u06F2\u06F1\u06F5\u06F0"_s);
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), (QStringList{"117", "150", "52.5", "169.5"}));
        customer.press("cmdClear");
        QVERIFY(customer.failures.isEmpty());
        QCOMPARE(ViewOfSummary().lines,
                 QStringList{u"Customer Ann rented car # \u06F7.  Total Invoice: $ 169.5 "_s});
        QCOMPARE(ViewOfSummary().totals, (QStringList{"117", "52.5", "169.5"}));
    }

    // The summary gets the line with the typed parts where the ledger put them, also where
    // they read as the fixed words; screen readers are told the line and the totals, a pasted
    // megabyte cut short so that the amount after it is still heard.
    void lineAndAnnouncementOfAnEntry_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        QTest::addColumn<QString>("spokenName");
        const QString huge = QStringLiteral("Ann Example ").repeated(100'000);
        QTest::newRow("ordinary") << "Ann"
                                  << "7"
                                  << "Ann";
        QTest::newRow("parts that read as the fixed words") << "C"
                                                            << "e"
                                                            << "C";
        QTest::newRow("multi-byte and beyond the BMP")
            << u"Zo\u00EB \U0001F697"_s << u"\u06F7"_s << u"Zo\u00EB \U0001F697"_s;
        QTest::newRow("a pasted megabyte") << huge << "7" << huge.left(200) + QChar(0x2026);
    }
    void lineAndAnnouncementOfAnEntry() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        QFETCH(QString, spokenName);
        rental::RentalLedger ledger;
        const rental::LedgerEntry entry =
            ledger.RecordInvoice(name.toStdString(), car.toStdString(), "169.5", "117", "52.5");
        const PrintedLine line = LineOf(entry);
        QCOMPARE(line.text,
                 "Customer " + name + " rented car # " + car + ".  Total Invoice: $ 169.5 \n");
        QCOMPARE(line.typed.size(), 2);
        QCOMPARE(line.text.sliced(line.typed[0].start, line.typed[0].end - line.typed[0].start),
                 name);
        QCOMPARE(line.text.sliced(line.typed[1].start, line.typed[1].end - line.typed[1].start),
                 car);
        QCOMPARE(AnnouncementOf(line, entry),
                 "Customer " + spokenName + " rented car # " + car +
                     ".  Total Invoice: $ 169.5. Total daily rental income 117, total mileage "
                     "income 52.5, total rental income 169.5");
    }

    void emptyNameAndCar() {
        CustomerWindowFixture customer;
        customer.type("", "", "", "2", "", "");
        customer.press("cmdCalculate");
        customer.press("cmdClear");
        QCOMPARE(ViewOfSummary().lines,
                 QStringList{"Customer  rented car # .  Total Invoice: $ 78 "});
    }

    void summaryClosedAndRecordedIntoAgain() {
        CustomerWindowFixture customer;
        RecordAnn(customer);
        CloseSummary();
        QVERIFY(ShownSummary() == nullptr);
        RecordBob(customer);
        QVERIFY(ShownSummary() != nullptr);
        QCOMPARE(ViewOfSummary().lines, QStringList{BobLine});
        QCOMPARE(ViewOfSummary().totals, (QStringList{"195", "52.5", "247.5"}));
    }

    // A charge the ledger cannot hold is refused whole: nothing printed, nothing added; the
    // message speaks of recording, and the focus goes to the field behind the figure too
    // large (for the total, the one behind its larger charge).
    void chargeTooLargeToRecord_data() {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("results");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        const QString largest = "922337203685477.5807";
        const QString recordLimit =
            "The total rental charge is too large: the largest amount that can be recorded is " +
            largest +
            ". Check the days rented and the odometer readings, then press Calculate again.";
        // clang-format off
        QTest::newRow("days make the total too large")
            << "3e13" << "0" << "0" << QStringList{"1.17E+15", "0", "0", "1.17E+15"}
            << recordLimit << "txtDaysRented";
        QTest::newRow("readings make the total too large")
            << "1e13" << "-999999999999999" << "999999999999999"
            << QStringList{"390000000000000", "2E+15", "700000000000000", "1.09E+15"}
            << recordLimit << "txtOdometerStart";
        // clang-format on
    }
    void chargeTooLargeToRecord() {
        QFETCH(QString, days);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, results);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        CustomerWindowFixture customer;
        RecordAnn(customer);
        customer.type("Dan", "", "8", days, start, end);
        customer.press("cmdCalculate");
        QCOMPARE(customer.results(), results);
        customer.press("cmdClear");
        QCOMPARE(customer.failures, QStringList{message});
        QCOMPARE(ViewOfSummary().lines, QStringList{AnnLine});
        QCOMPARE(ViewOfSummary().totals, (QStringList{"117", "52.5", "169.5"}));
        QCOMPARE(customer.fields(), (QStringList{"Dan", "", "8", days, start, end}));
        QCOMPARE(customer.results(), results);
        QLineEdit* field = customer.field(qPrintable(focus));
        QTRY_COMPARE(QApplication::focusWidget(), field);
        QCOMPARE(field->selectedText(), field->text());

        RecordBob(customer);
        QCOMPARE(ViewOfSummary().totals, (QStringList{"195", "52.5", "247.5"}));
    }

    // Last: once the program's loop has been told to end, Qt runs no further event loop.
    void exitClosesEveryWindowAndEndsTheLoop() {
        CustomerWindowFixture customer;
        RecordAnn(customer);
        QVERIFY(ShownSummary() != nullptr);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&customer] { customer.press("cmdExit"); });
        QTimer::singleShot(10'000, &loop, [&loop] { loop.exit(1); });
        QCOMPARE(loop.exec(), 0);
        QVERIFY(!customer.window->isVisible());
        QVERIFY(ShownSummary() == nullptr);
        QVERIFY(customer.failures.isEmpty());
    }
};

QTEST_MAIN(RecordingTest)
#include "tst_recording.moc"
