// A window moved by someone else goes back to its place, but only in the normal state; the
// place is the opening position fitted into the screen's available area, with a frame that
// fits the screen, and beside the window it is kept beside. The decisions are tried on tables
// of the desktop's facts; one window on the offscreen platform shows they are applied.

#include "windows/desktop/fixed_window_position.h"
#include "windows/desktop/placement.h"
#include "windows/desktop/x11_placement.h"

#include <QWidget>
#include <QtTest>

using namespace rental::windows;

Q_DECLARE_METATYPE(PlacementFacts)
Q_DECLARE_METATYPE(PlacementMemory)

namespace {

const QPoint kHome(10, 59);

// A screen of the given device area with Openbox's frame (left 1, top 22, right 1, bottom 5).
PlacementFacts OnScreen(qreal ratio, const QRect& available, QPoint origin = QPoint()) {
    PlacementFacts facts;
    facts.screen = {available, QMargins(1, 22, 1, 5), ratio, origin};
    return facts;
}

// A mapped window with Openbox's frame at scale 1 on a 1280x1024 screen, its client at corner
// and so large now.
PlacementFacts Mapped(QPoint corner, QSize size = QSize(422, 462)) {
    PlacementFacts facts = OnScreen(1.0, QRect(0, 0, 1280, 1024));
    facts.logicalCorner = corner;
    facts.deviceCorner = corner;
    facts.logicalSize = size;
    facts.clientSize = size;
    return facts;
}

PlacementMemory LaidOutAt(QSize size) {
    PlacementMemory memory;
    memory.askedSize = size;
    memory.normalSize = size;
    return memory;
}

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

    // Once a window's changes have settled: what is done, from the facts of that moment and
    // what was kept from before (the customer window: frame at 10,59, client at 11,81).
    void placeOnSettle_data() {
        QTest::addColumn<PlacementFacts>("facts");
        QTest::addColumn<PlacementMemory>("memory");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<QSize>("resizeTo"); // invalid: none
        QTest::addColumn<QPoint>("moveTo");  // (-1, -1): none
        QTest::addColumn<bool>("waits");
        const QSize laidOut(422, 462);
        const QPoint place(11, 81);
        const QPoint none(-1, -1);
        const PlacementMemory fresh = LaidOutAt(laidOut);
        PlacementFacts held = Mapped(QPoint(300, 200));
        held.buttonHeld = true;
        PlacementFacts maximized = Mapped(QPoint(0, 22), QSize(1278, 997));
        maximized.normalState = false;
        PlacementMemory leftNormal = fresh;
        leftNormal.leftNormalState = true;
        // A resize by the left or top edge moves the corner too, yet it is no move.
        const PlacementFacts resized = Mapped(QPoint(4, 50), QSize(428, 471));
        PlacementMemory resizedBefore = fresh;
        resizedBefore.normalSize = QSize(428, 471);
        PlacementMemory justPutBack = fresh;
        justPutBack.lastPutBack = 10'000;
        justPutBack.refusedPutBacks = 1;
        PlacementMemory refusedTwice = justPutBack;
        refusedTwice.refusedPutBacks = 2;
        // At 1.5 the window manager rounds 633x693 device pixels to Qt's steps of two.
        PlacementFacts rounded = OnScreen(1.5, QRect(0, 0, 1920, 1080));
        rounded.logicalCorner = QPoint(200, 300);
        rounded.deviceCorner = QPoint(300, 450);
        rounded.logicalSize = QSize(421, 461);
        rounded.clientSize = QSize(632, 692);
        // clang-format off
        QTest::newRow("at its place: nothing")          << Mapped(place)            << fresh         << 0LL      << QSize() << none  << false;
        QTest::newRow("moved: put back")                << Mapped(QPoint(300, 200)) << fresh         << 0LL      << QSize() << place << false;
        QTest::newRow("a drag going on: wait")          << held                     << fresh         << 0LL      << QSize() << none  << true;
        QTest::newRow("maximized: left as it is")       << maximized                << fresh         << 0LL      << QSize() << none  << false;
        QTest::newRow("back from maximized: as before") << maximized                << leftNormal    << 0LL      << QSize() << none  << false;
        QTest::newRow("normal again: size and place back") << Mapped(QPoint(0, 22), QSize(1278, 997)) << leftNormal << 0LL << laidOut << place << false;
        QTest::newRow("resized by the user: kept")      << resized                  << fresh         << 0LL      << QSize() << none  << false;
        QTest::newRow("then moved: put back at the user's size") << Mapped(QPoint(300, 200), QSize(428, 471)) << resizedBefore << 0LL << QSize() << place << false;
        QTest::newRow("rounded by the window manager: no resize") << rounded        << fresh         << 0LL      << QSize() << QPoint(11, 74) << false;
        QTest::newRow("moved away again at once: put back") << Mapped(QPoint(300, 200)) << justPutBack << 10'500LL << QSize() << place << false;
        QTest::newRow("refused a third time: left")     << Mapped(QPoint(300, 200)) << refusedTwice  << 10'500LL << QSize() << none  << false;
        QTest::newRow("a later move: put back again")   << Mapped(QPoint(300, 200)) << refusedTwice  << 12'000LL << QSize() << place << false;
        // clang-format on
    }
    void placeOnSettle() {
        QFETCH(PlacementFacts, facts);
        QFETCH(PlacementMemory, memory);
        QFETCH(qint64, now);
        QFETCH(QSize, resizeTo);
        QFETCH(QPoint, moveTo);
        QFETCH(bool, waits);
        const Placement placement = PlaceOnSettle(facts, memory, QPoint(10, 59), now);
        QCOMPARE(placement.resizeTo.value_or(QSize()), resizeTo);
        QCOMPARE(placement.moveTo.value_or(QPoint(-1, -1)), moveTo);
        QCOMPARE(placement.waitForDrag, waits);
        // What is kept: a state outside the normal one, a user's size as the window's, and
        // when a window was put back.
        QCOMPARE(placement.memory.leftNormalState, !facts.normalState);
        if (facts.normalState && !waits && !memory.leftNormalState) {
            QCOMPARE(placement.memory.normalSize, facts.logicalSize);
        }
        if (placement.moveTo && !memory.leftNormalState) {
            QCOMPARE(placement.memory.lastPutBack.value_or(-1), now);
        }
    }

    // The summary is kept beside the customer window: where the screen leaves room right of
    // it, the summary is fitted there, laid out smaller where it must be, and never covers it.
    void besideAnotherWindow_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("available"); // device pixels
        QTest::addColumn<QRect>("beside");    // the other window's frame, device pixels
        QTest::addColumn<QSize>("room");      // logical
        QTest::addColumn<QPoint>("fitted");   // the summary's client corner, logical
        // clang-format off
        QTest::newRow("scale 1: room enough at its place")
            << 1.0 << QRect(0, 0, 1280, 1024) << QRect(10, 59, 424, 488) << QSize(845, 997) << QPoint(441, 195);
        QTest::newRow("scale 1, a thick frame beside: its border over the other's, at its place")
            << 1.0 << QRect(0, 0, 1280, 1024) << QRect(10, 59, 431, 488) << QSize(838, 997) << QPoint(441, 195);
        QTest::newRow("scale 2 on 1366x768: the customer window laid out smaller")
            << 2.0 << QRect(0, 0, 1366, 768) << QRect(21, 0, 678, 767) << QSize(332, 370) << QPoint(350, 122);
        QTest::newRow("scale 2 on 1280x1024: beside it, smaller")
            << 2.0 << QRect(0, 0, 1280, 1024) << QRect(21, 36, 846, 950) << QSize(205, 498) << QPoint(434, 184);
        QTest::newRow("no room right of it: the whole area")
            << 1.0 << QRect(0, 0, 1280, 1024) << QRect(0, 0, 1280, 1024) << QSize(1278, 997) << QPoint(441, 195);
        // clang-format on
    }
    void besideAnotherWindow() {
        QFETCH(qreal, ratio);
        QFETCH(QRect, available);
        QFETCH(QRect, beside);
        QFETCH(QSize, room);
        QFETCH(QPoint, fitted);
        PlacementFacts facts = OnScreen(ratio, available);
        facts.beside = beside;
        QCOMPARE(ClientRoom(facts), room);
        // The summary at its table's size, or at the room's where that is smaller.
        const QSize logical = QSize(343, 259).boundedTo(room);
        const QSize client(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
        const QPoint position = FittedClientPosition(facts, QPoint(440, 173), client);
        QCOMPARE(position, fitted);
        const QRect landed =
            QRect(QPoint(qRound(position.x() * ratio), qRound(position.y() * ratio)), client)
                .marginsAdded(facts.screen.frame);
        QVERIFY(available.contains(landed));
        // The other frame covers no more than the summary's border: its client is clear.
        const QRect shown =
            QRect(QPoint(qRound(position.x() * ratio), qRound(position.y() * ratio)), client);
        if (beside.right() < available.right()) {
            QVERIFY2(!shown.intersects(beside),
                     qPrintable(QStringLiteral("covered from %1").arg(shown.left())));
        }
    }

    // Without a frame, at scale 1: where the window's corner goes in the available area.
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
        PlacementFacts facts;
        facts.screen = {available, QMargins(), 1.0, QPoint()};
        QTEST(FittedClientPosition(facts, wanted, frame), "fitted");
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
            FittedClientPosition(OnScreen(ratio, available, origin), wanted, client);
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
        const PlacementFacts screen = OnScreen(ratio, available);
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
        window.winId();
        QCOMPARE(x11::ForbidMoving(window.windowHandle()), false);
    }
};

QTEST_MAIN(FixedPositionTest)
#include "tst_fixed_position.moc"
