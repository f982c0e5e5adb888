// The summary's print area: where lines appear, how they scroll and give way to the amount,
// what is kept, selected and copied, and what assistive technology reads.

#include "window_test_support.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QImage>
#include <QMenu>
#include <QRawFont>
#include <QScrollBar>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Where the real summary window puts picSummary, and its size, in the program's font.
QRect SummaryPrintAreaGeometry() {
    static const QRect geometry = [] {
        CustomerWindowFixture customer;
        return Child<PrintArea>(customer.openSummary(), "picSummary")->geometry();
    }();
    return geometry;
}

// A print area placed and sized as picSummary, alone in a window.
struct PrintAreaFixture {
    QWidget window;
    PrintArea* area = new PrintArea(&window);

    PrintAreaFixture() {
        window.setFont(ControlFont());
        const QRect geometry = SummaryPrintAreaGeometry();
        area->setGeometry(geometry);
        window.resize(geometry.right() + 1 + geometry.left(),
                      geometry.bottom() + 1 + geometry.top());
        window.show();
    }

    QImage image() const { return area->grab().toImage(); }

    /// Every printed line, as printed.
    QStringList lines() const {
        QStringList printed;
        for (int line = 0; line < area->LineCount(); ++line) {
            printed.append(area->Line(line));
        }
        return printed;
    }

    /// The rows of the image that hold a pixel of the text colour, inside the scroll bars.
    QList<int> inkedRows() const {
        const QImage shot = image();
        const QRect inside = area->viewport()->geometry();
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

// A summary line as the ledger writes it, for Ann's rental (169.5).
QString SummaryLine(const QString& name, const QString& car) {
    return "Customer " + name + " rented car # " + car + ".  Total Invoice: $ 169.5 \n";
}

// Where the name and the car stand in SummaryLine(name, car).
QList<TextSpan> TypedSpans(const QString& name, const QString& car) {
    const qsizetype nameAt = 9;                        // after "Customer "
    const qsizetype carAt = nameAt + name.size() + 14; // after " rented car # "
    return {{nameAt, nameAt + name.size()}, {carAt, carAt + car.size()}};
}

/// One glyph of a laid-out line: which glyph of which font, and where it starts.
struct PlacedGlyph {
    QString family;
    quint32 glyph;
    qreal x;
};

/// Unicode's explicit directional formatting characters, which the area adds around typed
/// parts: embeddings and overrides U+202A to U+202E, isolates U+2066 to U+2069.
bool IsDirectionalFormatting(QChar character) {
    const char16_t code = character.unicode();
    return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

/// The glyphs of the line's characters as Qt lays the line out in the font, left to right,
/// leaving out the glyphs of directional formatting characters. Those are taken from whichever
/// installed font has them (a fallback such as Noto Sans) in runs whose order depends on the
/// process's hash seed, so they are excluded by the characters they stand for.
QList<PlacedGlyph> GlyphsLeftToRight(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QList<PlacedGlyph> glyphs;
    for (qsizetype from = 0; from < text.size();) {
        if (IsDirectionalFormatting(text.at(from))) {
            ++from;
            continue;
        }
        qsizetype to = from;
        while (to < text.size() && !IsDirectionalFormatting(text.at(to))) {
            ++to;
        }
        for (const QGlyphRun& run : layout.glyphRuns(int(from), int(to - from))) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                glyphs.append({run.rawFont().familyName(), indexes.at(i), positions.at(i).x()});
            }
        }
        from = to;
    }
    // Runs come in no fixed order: order the glyphs by place, then by what they are.
    std::ranges::sort(glyphs, [](const PlacedGlyph& a, const PlacedGlyph& b) {
        return std::tie(a.x, a.family, a.glyph) < std::tie(b.x, b.family, b.glyph);
    });
    return glyphs;
}

/// The image of a print area with one summary line, its name and car drawn as typed parts
/// (isolated) or, when isolated is false, as the rest of the line.
QImage DrawnSummaryLine(const QString& name, const QString& car, bool isolated = true) {
    PrintAreaFixture fixture;
    fixture.area->Print(SummaryLine(name, car),
                        isolated ? TypedSpans(name, car) : QList<TextSpan>{});
    return fixture.image();
}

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
        QCOMPARE(fixture.lines(), lines);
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

    // A line wider than the area is never wrapped, and the frame is never painted over: where
    // it has no typed part to shorten, the area scrolls sideways to its end.
    void lineWiderThanTheAreaScrollsSideways() {
        PrintAreaFixture fixture;
        const QImage empty = fixture.image();
        fixture.area->Print(QString(400, QLatin1Char('W')) + "X\n");
        QTRY_VERIFY(fixture.area->horizontalScrollBar()->isVisible());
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
        const qsizetype last = fixture.area->Text().size() - 2; // the X
        QVERIFY(!fixture.area->viewport()->geometry().contains(fixture.area->CharacterRect(last)));
        QTest::keyClick(fixture.area, Qt::Key_Right);
        QVERIFY(fixture.area->horizontalScrollBar()->value() > 0);
        fixture.area->horizontalScrollBar()->setValue(
            fixture.area->horizontalScrollBar()->maximum());
        QVERIFY(fixture.area->viewport()->geometry().contains(fixture.area->CharacterRect(last)));
    }

    // Every line printed is kept, for the screen, screen readers and Copy: past the bottom edge
    // a scroll bar appears inside the frame and the newest line is in view.
    void everyLineIsKeptAndTheNewestShown() {
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QString all;
        for (int i = 1; i <= 30; ++i) {
            const QString line =
                QStringLiteral("Customer %1 rented car # %1.  Total Invoice: $ %1 ").arg(i);
            area->Print(line + "\n");
            all += line + "\n";
        }
        QTRY_VERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(area->verticalScrollBar()->value() > 0);
        QCOMPARE(area->LineCount(), 30);
        const QRect view = area->viewport()->geometry();
        QVERIFY(view.contains(area->LineRect(29)));
        QVERIFY(!view.intersects(area->LineRect(0)));
        // Inside the frame, beside the lines.
        const QRect bar = area->verticalScrollBar()->parentWidget()->geometry();
        QVERIFY(area->contentsRect().contains(bar));
        QVERIFY(!bar.intersects(view));
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(area)->textInterface();
        QCOMPARE(text->text(0, text->characterCount()), all);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), all);
        // Its look where nothing scrolls is the look it always had: the newest line is drawn
        // at the bottom as it is at the top of a fresh area.
        PrintAreaFixture fresh;
        fresh.area->Print(area->Line(29) + "\n");
        const int spacing = fixture.lineSpacing();
        const QRect newest = area->LineRect(29);
        QCOMPARE(fixture.image().copy(QRect(view.left(), newest.top(), 100, spacing)),
                 fresh.image().copy(QRect(view.left(), view.top(), 100, spacing)));
    }

    // The keys, the wheel and a screen reader's request move through the lines.
    void keysWheelAndReadersScroll_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("topLine"); // the line at the top afterwards, from the last page
        QTest::newRow("Home") << int(Qt::Key_Home) << 0;
        QTest::newRow("Up") << int(Qt::Key_Up) << -1;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << -2;
        QTest::newRow("End after Home") << int(Qt::Key_End) << -3;
        QTest::newRow("wheel up") << 0 << -4;
        QTest::newRow("reader asks for line 3") << -1 << 3;
    }
    void keysWheelAndReadersScroll() {
        QFETCH(int, key);
        QFETCH(int, topLine);
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        for (int i = 0; i < 40; ++i) {
            area->Print(QStringLiteral("line %1\n").arg(i));
        }
        QScrollBar* bar = area->verticalScrollBar();
        const int spacing = fixture.lineSpacing();
        const int last = bar->value();
        QCOMPARE(last, bar->maximum());
        int expected = 0;
        if (key == int(Qt::Key_End)) {
            QTest::keyClick(area, Qt::Key_Home);
            QCOMPARE(bar->value(), 0);
            QTest::keyClick(area, Qt::Key_End);
            expected = last;
        } else if (key == 0) {
            QWheelEvent wheel(QPointF(10, 10), area->viewport()->mapToGlobal(QPointF(10, 10)),
                              QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &wheel);
            QVERIFY(bar->value() < last);
            expected = bar->value();
        } else if (key == -1) {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(area)->textInterface();
            const int offset = int(area->Text().indexOf("line 3\n"));
            text->scrollToSubstring(offset, offset + 6);
            expected = 3 * spacing;
        } else {
            QTest::keyClick(area, Qt::Key(key));
            expected = key == Qt::Key_Home ? 0
                       : key == Qt::Key_Up ? last - spacing
                                           : last - bar->pageStep();
        }
        QCOMPARE(bar->value(), expected);
        if (topLine >= 0) {
            QCOMPARE(area->LineRect(topLine).top(), area->viewport()->y());
        }
    }

    // Whole lines are selected with the mouse and copied as printed: a click takes one line, a
    // drag the lines it passes, either way; a click below the lines none, and then Copy takes
    // all of them.
    void linesAreSelectedAndCopied_data() {
        QTest::addColumn<int>("pressLine");
        QTest::addColumn<int>("releaseLine"); // -1: a click, no drag
        QTest::addColumn<QString>("selected");
        const QString line1 = "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n";
        const QString line2 = "Customer \u202EBob rented car # 12.  Total Invoice: $ 78 \n";
        const QString line3 = "Customer Cy rented car # 5.  Total Invoice: $ 39 \n";
        // clang-format off
        QTest::newRow("a click on a line")       << 1  << -1 << line2;
        QTest::newRow("a drag down")             << 0  << 1  << line1 + line2;
        QTest::newRow("a drag up, past the top") << 2  << -5 << line1 + line2 + line3;
        QTest::newRow("a click below the lines") << 6  << -1 << "";
        // clang-format on
    }
    void linesAreSelectedAndCopied() {
        QFETCH(int, pressLine);
        QFETCH(int, releaseLine);
        QFETCH(QString, selected);
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        area->Print(u"Customer \u202EBob rented car # 12.  Total Invoice: $ 78 \n"_s);
        area->Print("Customer Cy rented car # 5.  Total Invoice: $ 39 \n");
        QGuiApplication::clipboard()->setText("before");
        fixture.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        QWidget* view = area->viewport();
        const auto at = [&](int line) {
            const int spacing = area->fontMetrics().lineSpacing();
            return QPoint(20, line * spacing + spacing / 2);
        };
        QTest::mousePress(view, Qt::LeftButton, {}, at(pressLine));
        if (releaseLine != -1) {
            QMouseEvent move(QEvent::MouseMove, at(releaseLine), view->mapToGlobal(at(releaseLine)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, {},
                            at(releaseLine == -1 ? pressLine : releaseLine));
        QCOMPARE(QApplication::focusWidget(), area);
        QCOMPARE(area->SelectedText(), selected);
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 selected.isEmpty() ? area->Text() : selected);
        // The screen readers' text stays the printed lines.
        QCOMPARE(area->LineCount(), 3);
    }

    // The context menu's Copy copies the selection, or every line where none is selected.
    void contextMenuCopies() {
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        area->Print("Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n");
        area->Print("Customer Cy rented car # 5.  Total Invoice: $ 39 \n");
        QGuiApplication::clipboard()->clear();
        QStringList offered;
        QTimer::singleShot(0, area, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu != nullptr);
            for (QAction* action : menu->actions()) {
                offered.append(action->text());
            }
            menu->actions().first()->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                area->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(area->viewport(), &event);
        QCOMPARE(offered, QStringList{"&Copy"});
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n"
                 "Customer Cy rented car # 5.  Total Invoice: $ 39 \n");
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
        // A read-only text of many lines, whose caret stands at the newest line: what a screen
        // reader says of it as it comes into focus.
        QCOMPARE(access->role(), QAccessible::EditableText);
        QVERIFY(access->state().readOnly && access->state().multiLine);
        QVERIFY(!access->state().editable);
        QCOMPARE(access->text(QAccessible::Name), QStringLiteral("Recorded invoices"));
        QCOMPARE(access->textInterface()->cursorPosition(), int(expected.indexOf("Customer Bob")));
        int lineStart = 0;
        int lineEnd = 0;
        QCOMPARE(access->textInterface()->textAtOffset(access->textInterface()->cursorPosition(),
                                                       QAccessible::LineBoundary, &lineStart,
                                                       &lineEnd),
                 QStringLiteral("Customer Bob rented car # 12.  Total Invoice: $ 78 \n"));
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

    // Any program on the accessibility bus may ask with any offsets: outside the printed
    // lines (two of them here) it gets nothing, and the text up to the end is there.
    void offsetsOutsideTheTextGetNothing_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::newRow("past the end") << 2 << 200'000'000;
        QTest::newRow("from before the start") << -1 << 2;
        QTest::newRow("backwards") << 5 << 2;
        QTest::newRow("backwards across lines") << 40 << 2;
        QTest::newRow("all ints") << std::numeric_limits<int>::min()
                                  << std::numeric_limits<int>::max();
    }
    void offsetsOutsideTheTextGetNothing() {
        QFETCH(int, start);
        QFETCH(int, end);
        PrintAreaFixture fixture;
        fixture.area->Print("Customer Ann rented car # 7.\nCustomer Bob rented car # 12.\n");
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(fixture.area)->textInterface();
        const int count = text->characterCount();
        QCOMPARE(count, 59);
        QCOMPARE(text->text(start, end), QString());
        QCOMPARE(text->text(count - 4, count), QStringLiteral("12.\n"));
        VerifyNothingOutsideTheText(text, count, {start, end});
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(!text->characterRect(count).isValid()); // no character at the end
        QVERIFY(text->characterRect(count - 2).isValid());
    }

    // Whatever the name and car hold, the fixed words, the car number and the amount are
    // drawn in their places, left to right: each row draws exactly as the line with the
    // name and car the clerk sees on screen, and the rows that spoof the line without
    // isolation show that the comparison would catch it.
    void typedPartsCannotReorderTheLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        QTest::addColumn<QString>("seenName");
        QTest::addColumn<QString>("seenCar");
        QTest::addColumn<bool>("spoofsInline");
        // clang-format off
        QTest::newRow("override left open after the car")   << "Ann"             << u"7\u202E"_s     << "Ann" << "7"  << true;
        QTest::newRow("override left open after the name")  << u"Ann\u202E"_s   << "7"               << "Ann" << "7"  << true;
        QTest::newRow("overrides in name and car")          << u"Ann\u202E"_s   << u"7\u202E"_s     << "Ann" << "7"  << true;
        QTest::newRow("embedding left open")                << u"Ann\u202B"_s   << "7"               << "Ann" << "7"  << true;
        QTest::newRow("right-to-left isolate left open")    << u"Ann\u2067"_s   << "7"               << "Ann" << "7"  << true;
        QTest::newRow("override inside an open isolate")    << u"Ann\u2067\u202E"_s << "7"          << "Ann" << "7"  << true;
        QTest::newRow("stray isolate end, then override")   << u"Ann\u2069\u202E"_s << "7"          << "Ann" << "7"  << true;
        QTest::newRow("stray embedding end, then override") << u"Ann\u202C\u202E"_s << "7"          << "Ann" << "7"  << true;
        QTest::newRow("paragraph separator, then override") << u"Ann\u2029\u202E"_s << "7"       << "Ann " << "7" << true;
        QTest::newRow("override reverses only the car")     << "Ann"             << u"\u202E12"_s    << "Ann" << "21" << true;
        QTest::newRow("closed embedding changes nothing")   << u"Ann\u202B\u202C"_s << "7"          << "Ann" << "7"  << false;
        QTest::newRow("Hebrew name, override after car")    << u"\u05D3\u05D5\u05D3"_s << u"7\u202E"_s << u"\u05D3\u05D5\u05D3"_s << "7" << true;
        // clang-format on
    }
    void typedPartsCannotReorderTheLine() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        QFETCH(QString, seenName);
        QFETCH(QString, seenCar);
        QFETCH(bool, spoofsInline);
        const QImage seen = DrawnSummaryLine(seenName, seenCar);
        QCOMPARE(DrawnSummaryLine(name, car), seen);
        if (spoofsInline) {
            QVERIFY(DrawnSummaryLine(name, car, false) !=
                    DrawnSummaryLine(seenName, seenCar, false));
        }
    }

    // The recording passes the name and car to the summary as typed parts, as the line
    // holds them (a lone surrogate is U+FFFD there).
    void recordedLineIsolatesNameAndCar_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        QTest::addColumn<QString>("seenName");
        QTest::addColumn<QString>("seenCar");
        QTest::newRow("override after the car") << "Ann" << u"7\u202E"_s << "Ann"
                                                << "7";
        QTest::newRow("lone surrogate, then override")
            << QStringLiteral("Ann") + QChar(0xD800) + QChar(0x202E) << "7"
            << QStringLiteral("Ann") + QChar(0xD800) << "7";
    }
    void recordedLineIsolatesNameAndCar() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        QFETCH(QString, seenName);
        QFETCH(QString, seenCar);
        const auto recorded = [](const QString& customer, const QString& carNumber) {
            CustomerWindowFixture counter;
            counter.type(customer, "", carNumber, "3", "12000", "12150");
            counter.press("cmdCalculate");
            counter.press("cmdClear");
            return Child<PrintArea>(*ShownSummary(), "picSummary")->grab().toImage();
        };
        QCOMPARE(recorded(name, car), recorded(seenName, seenCar));
    }

    // Names and cars without formatting characters draw as they always did, in every script:
    // the same glyphs in the same order, each within a pixel (an isolate starts a new run
    // of text, which may move what follows it by a fraction of a pixel).
    void ordinaryTextsDrawAsInline_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        // clang-format off
        QTest::newRow("Latin")                      << "Ann-Marie O'Neil"                  << "7";
        QTest::newRow("Hebrew")                     << u"\u05D3\u05D5\u05D3 \u05DB\u05D4\u05DF"_s << "12";
        QTest::newRow("Arabic")                     << u"\u0645\u062D\u0645\u062F \u0639\u0644\u064A"_s << "7";
        QTest::newRow("Hebrew with digits")         << u"\u05D3\u05D5\u05D3 2"_s        << "7";
        QTest::newRow("Hebrew, then Latin")         << u"\u05D3\u05D5\u05D3 Ann"_s      << "7";
        QTest::newRow("Hebrew car with digits")     << "Ann"                               << u"\u05D012"_s;
        QTest::newRow("Arabic-Indic car digits")    << u"\u0645\u062D\u0645\u062F"_s  << u"\u0667\u0668"_s;
        QTest::newRow("empty name and car")         << ""                                  << "";
        // clang-format on
    }
    void ordinaryTextsDrawAsInline() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        PrintAreaFixture fixture;
        fixture.area->Print(SummaryLine(name, car), TypedSpans(name, car));
        const QFont font = fixture.area->font();
        const QList<PlacedGlyph> drawn =
            GlyphsLeftToRight(DrawLine(fixture.area->Line(0), TypedSpans(name, car)).text, font);
        const QList<PlacedGlyph> inline_ = GlyphsLeftToRight(fixture.area->Line(0), font);
        QCOMPARE(drawn.size(), inline_.size());
        for (qsizetype i = 0; i < drawn.size(); ++i) {
            QCOMPARE(drawn.at(i).family, inline_.at(i).family);
            QCOMPARE(drawn.at(i).glyph, inline_.at(i).glyph);
            QVERIFY2(qAbs(drawn.at(i).x - inline_.at(i).x) < 1.0,
                     qPrintable(QStringLiteral("glyph %1 at %2 instead of %3")
                                    .arg(i)
                                    .arg(drawn.at(i).x)
                                    .arg(inline_.at(i).x)));
        }
    }

    // A pasted huge name is kept whole for screen readers, but only a bounded part of it is
    // drawn, shortened to what the area shows, the amount whole after it.
    void hugeNameDrawsWhatTheAreaShows_data() {
        QTest::addColumn<QString>("unit");
        QTest::newRow("Latin") << "Ann Example ";
        QTest::newRow("Hebrew") << u"\u05D3\u05D5\u05D3 \u05DB\u05D4\u05DF "_s;
    }
    void hugeNameDrawsWhatTheAreaShows() {
        QFETCH(QString, unit);
        const QString hugeName = unit.repeated(1'000'000 / unit.size());
        PrintAreaFixture fixture;
        fixture.area->Print(SummaryLine(hugeName, "7"), TypedSpans(hugeName, "7"));
        QCOMPARE(fixture.image(), DrawnSummaryLine(hugeName.left(3000), "7"));
        QVERIFY(DrawLine(SummaryLine(hugeName, "7"), TypedSpans(hugeName, "7")).text.size() <=
                DrawnPartLimit + 100);

        const QString line = SummaryLine(hugeName, "7");
        QAccessibleTextInterface* text =
            QAccessible::queryAccessibleInterface(fixture.area)->textInterface();
        QCOMPARE(text->characterCount(), int(line.size()));
        QCOMPARE(text->text(text->characterCount() - 20, text->characterCount()), line.right(20));
        QCOMPARE(text->text(9, 9 + 40), hugeName.left(40));
        QVERIFY(!text->characterRect(9 + 500'000).isValid());           // shortened away
        const QRect amount = text->characterRect(int(line.size()) - 4); // the 5 of 169.5
        QVERIFY(amount.isValid());
        QVERIFY(QRect(fixture.area->viewport()->mapToGlobal(QPoint(0, 0)),
                      fixture.area->viewport()->size())
                    .contains(amount));
    }

    // A line wider than the area gives way in its typed parts, the name first, then the car,
    // shortened with "…": the fixed words and the whole amount stay in sight, and the tooltip
    // over the line shows it whole.
    void typedPartsGiveWayToTheAmount_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("car");
        QTest::addColumn<bool>("nameShortened");
        QTest::addColumn<bool>("carShortened");
        const QString longName = "Julia Roberts-Kowalczyk-Lefèvre";
        const QString longCar = QString(60, QLatin1Char('8'));
        // clang-format off
        QTest::newRow("fits")                     << "Ann"     << "7"     << false << false;
        QTest::newRow("30-character name")        << longName  << "19"    << true  << false;
        QTest::newRow("long name and long car")   << longName  << longCar << true  << true;
        QTest::newRow("long car alone")           << "Ann"     << longCar << true  << true;
        QTest::newRow("right-to-left long name")  << u"\u05D3\u05D5\u05D3 \u05DB\u05D4\u05DF"_s.repeated(8) << "7" << true << false;
        // clang-format on
    }
    void typedPartsGiveWayToTheAmount() {
        QFETCH(QString, name);
        QFETCH(QString, car);
        QFETCH(bool, nameShortened);
        QFETCH(bool, carShortened);
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        area->Print(SummaryLine(name, car), TypedSpans(name, car));
        const DrawnLine drawn = area->DrawnLineAt(0);
        QVERIFY(area->fontMetrics().horizontalAdvance(drawn.text) <= area->viewport()->width());
        QVERIFY(drawn.text.endsWith(".  Total Invoice: $ 169.5 "));
        QVERIFY(drawn.text.startsWith("Customer "));
        QCOMPARE(drawn.text.contains(QChar(0x2026)), nameShortened || carShortened);
        QCOMPARE(drawn.parts.at(1).shown < name.size(), nameShortened);
        QCOMPARE(drawn.parts.at(3).shown < car.size(), carShortened);
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        // Every character of the amount is drawn inside the area.
        const QRect view = area->viewport()->geometry();
        for (qsizetype at = area->Line(0).indexOf("169.5"); at < area->Line(0).size() - 1; ++at) {
            QVERIFY(view.contains(area->CharacterRect(at)));
        }
        // The tooltip shows the line whole where it is shortened, as plain text.
        QToolTip::hideText();
        const QPoint over(10, fixture.lineSpacing() / 2);
        QHelpEvent help(QEvent::ToolTip, over, area->viewport()->mapToGlobal(over));
        QApplication::sendEvent(area->viewport(), &help);
        if (nameShortened || carShortened) {
            QTRY_VERIFY(QToolTip::isVisible());
            QVERIFY(QToolTip::text().contains(name.toHtmlEscaped()));
            QVERIFY(QToolTip::text().contains(car));
            QVERIFY(QToolTip::text().contains("Total Invoice: $ 169.5"));
        } else {
            QVERIFY(!QToolTip::isVisible());
        }
    }

    // A double click on the amount selects the whole figure, sign and separator with it, and
    // Ctrl+C copies it; a double click on the name leaves its line selected.
    void doubleClickSelectsTheWholeFigure_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("clickedOn"); // the part of the line double-clicked
        QTest::addColumn<QString>("selected");
        const QString line = "Customer Ann rented car # 7.  Total Invoice: $%1\n";
        // clang-format off
        QTest::newRow("on the fraction")         << " 161.5 "    << "5 "    << "161.5";
        QTest::newRow("on the integer part")     << " 161.5 "    << "16"    << "161.5";
        QTest::newRow("on the point")            << " 161.5 "    << ".5"    << "161.5";
        QTest::newRow("negative, on the sign")   << "-66 "       << "-"     << "-66";
        QTest::newRow("comma separator")         << " 1234,5678 " << "78"   << "1234,5678";
        QTest::newRow("on the name")             << " 161.5 "    << "Ann"   << line.arg(" 161.5 ");
        // clang-format on
    }
    void doubleClickSelectsTheWholeFigure() {
        QFETCH(QString, amount);
        QFETCH(QString, clickedOn);
        QFETCH(QString, selected);
        PrintAreaFixture fixture;
        PrintArea* area = fixture.area;
        const QString line = "Customer Ann rented car # 7.  Total Invoice: $" + amount + "\n";
        area->Print(line, TypedSpans("Ann", "7"));
        const qsizetype at = line.lastIndexOf(clickedOn);
        const QRect where = area->CharacterRect(at);
        QVERIFY(where.isValid());
        const QPoint point = where.center() - area->viewport()->pos();
        QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(area->SelectedText(), selected);
        QGuiApplication::clipboard()->setText("before");
        QTest::keyClick(area, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), selected);
    }
};

QTEST_MAIN(PrintAreaTest)
#include "tst_print_area.moc"
