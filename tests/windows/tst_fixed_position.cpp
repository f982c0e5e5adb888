// A window moved by someone else goes back to its place, but only in the normal state; the
// place is the opening position fitted into the screen's available area, with a frame that
// fits the screen.

#include "windows/desktop/fixed_window_position.h"
#include "windows/desktop/x11_placement.h"

#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

using namespace rental::windows;

namespace {

const QPoint kHome(10, 59);

// Shows a 200x100 window at its place, guarded; the guard, or nullptr when the window never
// appears.
FixedWindowPosition* ShowGuarded(QWidget& window) {
    window.resize(200, 100);
    window.move(kHome);
    auto* guard = new FixedWindowPosition(window, kHome);
    window.show();
    return QTest::qWaitForWindowExposed(&window) ? guard : nullptr;
}

} // namespace

class FixedPositionTest : public QObject {
    Q_OBJECT

private slots:
    // (The offscreen platform cannot move a maximized or minimized window; the desktop test
    // covers what a window manager does.)
    void movedWindowIsPutBack() {
        QWidget window;
        QVERIFY(ShowGuarded(window));

        // The guard cannot tell who moved the window: a move here stands for the WM's.
        window.move(300, 200);
        QCOMPARE(window.pos(), QPoint(300, 200));
        QTRY_COMPARE(window.pos(), kHome);
    }

    // A resize by the left or top edge moves the corner too, yet it is no move: the window
    // keeps its new size and place.
    void resizedWindowIsLeftAlone() {
        QWidget window;
        FixedWindowPosition* guard = ShowGuarded(window);
        QVERIFY(guard != nullptr);

        // Once the resize has settled, a put-back would have been done.
        QSignalSpy settled(guard, &FixedWindowPosition::Settled);
        const QRect resized(4, 50, 206, 109);
        window.setGeometry(resized);
        QVERIFY(settled.wait(10'000));
        QCOMPARE(window.geometry(), resized);

        // A later move still goes back to the place, at the size the user chose.
        window.move(300, 200);
        QTRY_COMPARE(window.pos(), kHome);
        QCOMPARE(window.size(), resized.size());
    }

    void fittedPosition_data() {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("fitted");
        const QRect screen(0, 0, 1280, 1024);
        const QRect belowTopPanel(0, 30, 1280, 994);
        // clang-format off
        QTest::newRow("fits: stands exactly")        << QPoint(10, 59)   << QSize(424, 488) << screen        << QPoint(10, 59);
        QTest::newRow("fits to the last pixel")      << QPoint(856, 536) << QSize(424, 488) << screen        << QPoint(856, 536);
        QTest::newRow("below the bottom: moves up")  << QPoint(10, 118)  << QSize(846, 950) << screen        << QPoint(10, 74);
        QTest::newRow("past the right: moves left")  << QPoint(880, 346) << QSize(688, 544) << screen        << QPoint(592, 346);
        QTest::newRow("under a top panel: moves down") << QPoint(10, 10) << QSize(424, 488) << belowTopPanel << QPoint(10, 30);
        QTest::newRow("larger than the area: corner") << QPoint(50, 50)  << QSize(1400, 1100) << belowTopPanel << QPoint(0, 30);
        // clang-format on
    }
    void fittedPosition() {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, frame);
        QFETCH(QRect, available);
        QTEST(FittedPosition(wanted, frame, available), "fitted");
    }

    // Any client may write a window's frame extents; only a frame that fits the screen counts
    // (left, top, right, bottom in Qt's pixels, on a 1280x1024 screen).
    void frameFitsScreen_data() {
        QTest::addColumn<QMarginsF>("frame");
        QTest::addColumn<bool>("fits");
        // clang-format off
        QTest::newRow("a window manager's")   << QMarginsF(1, 22, 1, 5)       << true;
        QTest::newRow("none at all")          << QMarginsF(0, 0, 0, 0)        << true;
        QTest::newRow("as wide as the screen") << QMarginsF(1280, 0, 0, 1024) << true;
        QTest::newRow("a pixel wider")        << QMarginsF(0, 0, 1281, 0)     << false;
        QTest::newRow("a pixel taller")       << QMarginsF(0, 1025, 0, 0)     << false;
        QTest::newRow("2^32-1 as Qt reads it") << QMarginsF(-1, -1, -1, -1)   << false;
        QTest::newRow("one side negative")    << QMarginsF(1, 22, 1, -5)      << false;
        QTest::newRow("2^32-1")               << QMarginsF(4294967295.0, 22, 1, 5) << false;
        // clang-format on
    }
    void frameFitsScreen() {
        QFETCH(QMarginsF, frame);
        QTEST(x11::FrameFitsScreen(frame, QSize(1280, 1024)), "fits");
    }

    // The hint is a matter for X11 alone; elsewhere nothing is written.
    void noHintWithoutX11() {
        QWidget window;
        FixedWindowPosition position(window, QPoint(0, 0));
        window.winId();
        QCOMPARE(position.ForbidMoving(), false);
    }
};

QTEST_MAIN(FixedPositionTest)
#include "tst_fixed_position.moc"
