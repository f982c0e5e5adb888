// The words screen readers are told: after Calculate, the four figures each with what it is;
// after a recording, the printed line with a pasted text cut short, then the three totals.

#include "windows/forms/announcements.h"

#include <QtTest>

using namespace rental::windows;

namespace {

const QString Ellipsis = QStringLiteral("\u2026");

} // namespace

class AnnouncementsTest : public QObject {
    Q_OBJECT

private slots:
    void calculation_data() {
        QTest::addColumn<QStringList>("figures"); // daily, mileage, mileage charge, total
        QTest::addColumn<QString>("spoken");
        QTest::newRow("Ann's rental") << QStringList{"117", "150", "52.5", "169.5"}
                                      << "Daily charge 117, total mileage 150, mileage charge "
                                         "52.5, total rental charge 169.5";
        QTest::newRow("readings that go back, an exponent form")
            << QStringList{"1.17E+15", "-300", "-105", "1.17E+15"}
            << "Daily charge 1.17E+15, total mileage -300, mileage charge -105, total rental "
               "charge 1.17E+15";
    }
    void calculation() {
        QFETCH(QStringList, figures);
        QFETCH(QString, spoken);
        QCOMPARE(CalculationAnnouncement(figures[0], figures[1], figures[2], figures[3]), spoken);
    }

    // The line's pieces are the ledger's: "Customer ", the name, " rented car # ", the car and
    // the rest with the amount; the line break and the blank before it are not spoken.
    void recording_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        QTest::addColumn<QString>("spokenName");
        QTest::addColumn<QString>("spokenCar");
        const QString exactly200 = QString(200, QLatin1Char('a'));
        const QString car = QStringLiteral("\U0001F697"); // a pair of UTF-16 units
        // clang-format off
        QTest::newRow("ordinary")                      << "Ann"                  << "7"               << "Ann"                              << "7";
        QTest::newRow("empty name and car")            << ""                     << ""                << ""                                 << "";
        QTest::newRow("a name of 200 is spoken whole") << exactly200             << "7"               << exactly200                         << "7";
        QTest::newRow("a name of 201 is cut at 200")   << exactly200 + "b"       << "7"               << exactly200 + Ellipsis              << "7";
        QTest::newRow("a pasted megabyte")             << QString(1'000'000, 'x') << "7"              << QString(200, 'x') + Ellipsis      << "7";
        QTest::newRow("the cut keeps a pair whole")    << QString(199, 'a') + car + "b" << "7"        << QString(199, 'a') + Ellipsis      << "7";
        QTest::newRow("a long car is cut too")         << "Ann"                  << QString(300, '9') << "Ann"                              << QString(200, '9') + Ellipsis;
        // clang-format on
    }
    void recording() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        QFETCH(QString, spokenName);
        QFETCH(QString, spokenCar);
        // The fixed words are never cut, however long.
        const QString amount = ".  Total Invoice: $ " + QString(250, '1') + " \n";
        const QList<LinePiece> line{{u"Customer ", false},
                                    {name, true},
                                    {u" rented car # ", false},
                                    {car, true},
                                    {amount, false}};
        QCOMPARE(RecordingAnnouncement(line, "117", "52.5", "169.5"),
                 "Customer " + spokenName + " rented car # " + spokenCar + ".  Total Invoice: $ " +
                     QString(250, '1') +
                     ". Total daily rental income 117, total mileage income 52.5, total rental "
                     "income 169.5");
    }
};

QTEST_MAIN(AnnouncementsTest)
#include "tst_announcements.moc"
