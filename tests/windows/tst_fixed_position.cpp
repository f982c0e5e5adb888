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

    // The client's corner where the whole frame fits, counted in device pixels, around
    // Openbox's frame (left 1, top 22, right 1, bottom 5) at the scales a clerk uses.
    void fittedClientPosition_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("available"); // device pixels
        QTest::addColumn<QPoint>("origin");   // the screen's top-left corner
        QTest::addColumn<QSize>("client");    // device pixels
        QTest::addColumn<QPoint>("wanted");   // the frame's corner, logical
        QTest::addColumn<QPoint>("fitted");   // the client's corner, logical
        const QRect large(0, 0, 1280, 1024);
        const QRect laptop(0, 0, 1366, 768);
        // clang-format off
        QTest::newRow("scale 1, fits: stands exactly")
            << 1.0 << large << QPoint() << QSize(422, 462) << QPoint(10, 59) << QPoint(11, 81);
        // Before, the frame's bottom edge ended at 772: 4 pixels below the screen.
        QTest::newRow("scale 1.5 on 1366x768: the frame's bottom on the last row")
            << 1.5 << laptop << QPoint() << QSize(632, 692) << QPoint(10, 59) << QPoint(11, 47);
        QTest::newRow("scale 1.5 above a taskbar")
            << 1.5 << QRect(0, 0, 1366, 742) << QPoint() << QSize(632, 692) << QPoint(10, 59) << QPoint(11, 30);
        QTest::newRow("scale 2 on 1280x1024: a pixel of play where no logical pixel lands")
            << 2.0 << large << QPoint() << QSize(844, 924) << QPoint(10, 59) << QPoint(11, 47);
        QTest::newRow("scale 2, taller than the screen: the title bar stays in")
            << 2.0 << laptop << QPoint() << QSize(844, 924) << QPoint(10, 59) << QPoint(11, 11);
        QTest::newRow("scale 1.5 on a second screen to the right")
            << 1.5 << QRect(1366, 0, 1366, 768) << QPoint(1366, 0) << QSize(632, 692) << QPoint(1376, 59) << QPoint(1377, 47);
        // clang-format on
    }
    void fittedClientPosition() {
        QFETCH(qreal, ratio);
        QFETCH(QRect, available);
        QFETCH(QPoint, origin);
        QFETCH(QSize, client);
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, fitted);
        const QMargins frame(1, 22, 1, 5);
        const QPoint position =
            FittedClientPosition({available, frame, ratio, origin}, wanted, client);
        QCOMPARE(position, fitted);
        // Where the frame lands in device pixels, as Qt rounds the client's corner.
        const QRect landed = QRect(QPoint(origin.x() + qRound((position.x() - origin.x()) * ratio),
                                          origin.y() + qRound((position.y() - origin.y()) * ratio)),
                                   client)
                                 .marginsAdded(frame);
        if (landed.height() <= available.height()) {
            QVERIFY2(available.contains(landed), qPrintable(QStringLiteral("frame %1,%2 to %3,%4")
                                                                .arg(landed.left())
                                                                .arg(landed.top())
                                                                .arg(landed.right())
                                                                .arg(landed.bottom())));
        } else {
            QCOMPARE(landed.top(), available.top()); // the title bar, whatever is cut
        }
    }

    // The largest client a screen holds with the whole frame, and where it does.
    void clientRoom_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("room"); // logical
        const QRect laptop(0, 0, 1366, 768);
        QTest::newRow("scale 1: the area less the frame") << 1.0 << laptop << QSize(1364, 741);
        QTest::newRow("scale 1.5") << 1.5 << laptop << QSize(908, 493);
        QTest::newRow("scale 2: less one pixel of play") << 2.0 << laptop << QSize(681, 370);
        QTest::newRow("an unknown area") << 2.0 << QRect() << QSize();
    }
    void clientRoom() {
        QFETCH(qreal, ratio);
        QFETCH(QRect, available);
        QFETCH(QSize, room);
        const QMargins frame(1, 22, 1, 5);
        const DeviceFrame screen{available, frame, ratio, QPoint()};
        QCOMPARE(ClientRoom(screen), room);
        if (room.isEmpty()) {
            return;
        }
        // A client of that size, wanted anywhere, lands with its whole frame inside.
        const QSize client(qRound(room.width() * ratio), qRound(room.height() * ratio));
        for (const QPoint wanted : {QPoint(0, 0), QPoint(10, 59), QPoint(3000, 3000)}) {
            const QPoint position = FittedClientPosition(screen, wanted, client);
            const QRect landed =
                QRect(QPoint(qRound(position.x() * ratio), qRound(position.y() * ratio)), client)
                    .marginsAdded(frame);
            QVERIFY2(available.contains(landed),
                     qPrintable(QStringLiteral("from %1,%2").arg(wanted.x()).arg(wanted.y())));
        }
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
