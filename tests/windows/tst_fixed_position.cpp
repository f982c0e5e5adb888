// A window moved by someone else goes back to its place, but only in the normal state.

#include "fixed_window_position.h"

#include <QWidget>
#include <QtTest>

class FixedPositionTest : public QObject {
    Q_OBJECT

private slots:
    // (The offscreen platform cannot move a maximized or minimized window; the desktop test
    // covers what a window manager does.)
    void movedWindowIsPutBack() {
        const QPoint home(10, 59);
        QWidget window;
        window.resize(200, 100);
        window.move(home);
        new FixedWindowPosition(window, home);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The guard cannot tell who moved the window: a move here stands for the WM's.
        window.move(300, 200);
        QCOMPARE(window.pos(), QPoint(300, 200));
        QTRY_COMPARE(window.pos(), home);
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
