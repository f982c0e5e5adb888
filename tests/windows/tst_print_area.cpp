// The summary's print area: where lines appear, what is cut off, what is kept, and what
// assistive technology reads.

#include "window_test_support.h"

#include <QAccessible>
#include <QImage>
#include <QtTest>

namespace {

// picSummary's size at 96 DPI, in the program's font.
struct PrintAreaFixture {
    QWidget window;
    PrintArea* area = new PrintArea(&window);

    PrintAreaFixture() {
        window.setFont(ControlFont());
        area->setGeometry(8, 8, 329, 81);
        window.resize(345, 97);
        window.show();
    }

    QImage image() const { return area->grab().toImage(); }

    /// The rows of the image that hold a pixel of the text colour.
    QList<int> inkedRows() const {
        const QImage shot = image();
        const QRect inside = area->contentsRect();
        const QColor ink = area->palette().color(QPalette::WindowText);
        QList<int> rows;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                if (shot.pixelColor(x, y) == ink) {
                    rows.append(y);
                    break;
                }
            }
        }
        return rows;
    }

    /// The leftmost column with a pixel that is not the background.
    int firstInkedColumn() const {
        const QImage shot = image();
        const QRect inside = area->contentsRect();
        const QColor background = shot.pixelColor(inside.right(), inside.bottom());
        for (int x = inside.left(); x <= inside.right(); ++x) {
            for (int y = inside.top(); y <= inside.bottom(); ++y) {
                if (shot.pixelColor(x, y) != background) {
                    return x;
                }
            }
        }
        return -1;
    }

    int lineSpacing() const { return area->fontMetrics().lineSpacing(); }
};

} // namespace

class PrintAreaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RegisterFontSubstitutes(); }

    void linesOfAText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one line with its break") << "Customer Ann\n" << QStringList{"Customer Ann"};
        QTest::newRow("no final break still ends the line") << "Ann" << QStringList{"Ann"};
        QTest::newRow("two breaks, two lines") << "a\nb\n" << QStringList{"a", "b"};
        QTest::newRow("a lone break is an empty line") << "\n" << QStringList{""};
        QTest::newRow("blanks are kept") << "  x  \n" << QStringList{"  x  "};
    }
    void linesOfAText() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        PrintAreaFixture fixture;
        fixture.area->Print(text);
        QCOMPARE(fixture.area->VisibleLines(), lines);
        QCOMPARE(fixture.area->PrintedLineCount(), lines.size());
    }

    void firstLineAtTopLeftNextOneLineLower() {
        PrintAreaFixture fixture;
        QVERIFY(fixture.inkedRows().isEmpty());
        fixture.area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        const QRect inside = fixture.area->contentsRect();
        const QList<int> first = fixture.inkedRows();
        QVERIFY(!first.isEmpty());
        QVERIFY(first.first() >= inside.top());
        QVERIFY(first.last() < inside.top() + fixture.lineSpacing());
        QVERIFY(fixture.firstInkedColumn() <= inside.left() + 2);

        fixture.area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        const QList<int> both = fixture.inkedRows();
        QCOMPARE(both.size(), 2 * first.size());
        for (int i = 0; i < first.size(); ++i) {
            QCOMPARE(both.at(first.size() + i), first.at(i) + fixture.lineSpacing());
        }
    }

    // Text is cut at the edges: the frame is never painted over and nothing wraps.
    void longLineIsClippedNotWrapped() {
        PrintAreaFixture fixture;
        const QImage empty = fixture.image();
        fixture.area->Print(QString(400, QLatin1Char('W')) + "\n");
        const QImage printed = fixture.image();
        const QRect inside = fixture.area->contentsRect();
        for (int y = 0; y < printed.height(); ++y) {
            for (int x = 0; x < printed.width(); ++x) {
                if (!inside.contains(x, y)) {
                    QCOMPARE(printed.pixelColor(x, y), empty.pixelColor(x, y));
                }
            }
        }
        QVERIFY(fixture.inkedRows().last() < inside.top() + fixture.lineSpacing());
    }

    // Nothing scrolls: lines past the bottom edge are counted, never shown, never kept.
    void linesBelowTheBottomAreNotKept() {
        PrintAreaFixture fixture;
        const int capacity = fixture.area->LineCapacity();
        QVERIFY(capacity >= 5);
        for (int i = 0; i < capacity; ++i) {
            fixture.area->Print(QStringLiteral("line %1\n").arg(i));
        }
        const QImage full = fixture.image();
        for (int i = capacity; i < capacity + 1000; ++i) {
            fixture.area->Print(QStringLiteral("line %1\n").arg(i));
        }
        QCOMPARE(fixture.area->PrintedLineCount(), capacity + 1000);
        QCOMPARE(fixture.area->VisibleLines().size(), capacity);
        QCOMPARE(fixture.area->VisibleLines().last(), QStringLiteral("line %1").arg(capacity - 1));
        QCOMPARE(fixture.image(), full);
        // The last kept line starts inside the area.
        QVERIFY(fixture.area->LineRect(capacity - 1).top() <=
                fixture.area->contentsRect().bottom());
        QVERIFY(fixture.area->LineRect(capacity).top() > fixture.area->contentsRect().bottom());
    }

    // Printed lines are painted again whenever the area is exposed.
    void linesSurviveBeingCoveredAndUncovered() {
        PrintAreaFixture fixture;
        fixture.area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        const QImage before = fixture.image();
        QWidget cover;
        cover.setGeometry(fixture.window.geometry());
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        cover.hide();
        fixture.window.hide();
        fixture.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QCOMPARE(fixture.image(), before);
    }

    void accessibleTextIsThePrintedLines() {
        PrintAreaFixture fixture;
        fixture.area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        fixture.area->Print("Customer Bob rented car # 12.  Total Invoice: $ 78 \n");
        const QString expected = "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n"
                                 "Customer Bob rented car # 12.  Total Invoice: $ 78 \n";
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(fixture.area);
        QVERIFY(access != nullptr);
        QCOMPARE(access->role(), QAccessible::StaticText);
        QCOMPARE(access->text(QAccessible::Value), expected);
        QAccessibleTextInterface* text = access->textInterface();
        QVERIFY(text != nullptr);
        QCOMPARE(text->characterCount(), int(expected.size()));
        QCOMPARE(text->text(0, text->characterCount()), expected);
        QCOMPARE(text->text(text->characterCount() - 6, text->characterCount() - 2),
                 QStringLiteral("$ 78"));

        // Where a character is on screen and which character is at a point agree.
        const int offset = int(expected.indexOf("Bob"));
        const QRect where = text->characterRect(offset);
        QVERIFY(where.isValid());
        QCOMPARE(text->offsetAtPoint(where.center()), offset);
        QCOMPARE(text->offsetAtPoint(fixture.area->mapToGlobal(QPoint(-5, -5))), -1);
    }
};

QTEST_MAIN(PrintAreaTest)
#include "tst_print_area.moc"
