// A window moved by someone else goes back to its place, but only in the normal state; the
// place is the opening position fitted into the screen's available area, with a frame that
// fits the screen, and beside the window it is kept beside. The decisions (which frame and
// area to go by included) are tried on tables of the desktop's facts; one window on the
// offscreen platform shows they are applied.

#include "windows/desktop/fixed_window_position.h"
#include "windows/desktop/placement.h"

#include <QWidget>
#include <QtTest>
#include <optional>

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

// Where the whole frame lands in device pixels, as Qt rounds the client's corner: counted here
// apart from the code under test.
QRect LandedFrame(QPoint position, QSize client, qreal ratio, QMargins frame,
                  QPoint origin = QPoint()) {
    return QRect(QPoint(origin.x() + qRound((position.x() - origin.x()) * ratio),
                        origin.y() + qRound((position.y() - origin.y()) * ratio)),
                 client)
        .marginsAdded(frame);
}

// A frame in a table: none where it is kNone.
const QMargins kNone(-99, -99, -99, -99);
std::optional<QMargins> Given(QMargins frame) {
    return frame == kNone ? std::nullopt : std::optional(frame);
}

// The same window about to be shown: not mapped, so the X server has no corner for it yet.
PlacementFacts Shown(QPoint corner, QSize size = QSize(422, 462)) {
    PlacementFacts facts = Mapped(corner, size);
    facts.deviceCorner.reset();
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
        const QRect landed = LandedFrame(position, client, ratio, facts.screen.frame);
        QVERIFY(available.contains(landed));
        // The other frame covers no more than the summary's border: its client is clear.
        const QRect shown = landed.marginsRemoved(facts.screen.frame);
        if (beside.right() < available.right()) {
            QVERIFY2(!shown.intersects(beside),
                     qPrintable(QStringLiteral("covered from %1").arg(shown.left())));
        }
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
        QTEST(FrameFitsScreen(frame, QSize(1280, 1024)), "fits");
    }

    // The client's corner where the whole frame fits, counted in device pixels, around
    // Openbox's frame (left 1, top 22, right 1, bottom 5) at the scales a clerk uses, or none.
    void fittedClientPosition_data() {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("available"); // device pixels
        QTest::addColumn<QPoint>("origin");   // the screen's top-left corner
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("client");  // device pixels
        QTest::addColumn<QPoint>("wanted"); // the frame's corner, logical
        QTest::addColumn<QPoint>("fitted"); // the client's corner, logical
        const QRect large(0, 0, 1280, 1024);
        const QRect laptop(0, 0, 1366, 768);
        const QRect belowTopPanel(0, 30, 1280, 994);
        const QMargins openbox(1, 22, 1, 5);
        const QMargins none;
        // clang-format off
        QTest::newRow("no frame: stands exactly")
            << 1.0 << large << QPoint() << none << QSize(424, 488) << QPoint(10, 59) << QPoint(10, 59);
        QTest::newRow("no frame: fits to the last pixel")
            << 1.0 << large << QPoint() << none << QSize(424, 488) << QPoint(856, 536) << QPoint(856, 536);
        QTest::newRow("no frame, below the bottom: moves up")
            << 1.0 << large << QPoint() << none << QSize(846, 950) << QPoint(10, 118) << QPoint(10, 74);
        QTest::newRow("no frame, past the right: moves left")
            << 1.0 << large << QPoint() << none << QSize(688, 544) << QPoint(880, 346) << QPoint(592, 346);
        QTest::newRow("no frame, under a top panel: moves down")
            << 1.0 << belowTopPanel << QPoint() << none << QSize(424, 488) << QPoint(10, 10) << QPoint(10, 30);
        QTest::newRow("no frame, larger than the area: its corner")
            << 1.0 << belowTopPanel << QPoint() << none << QSize(1400, 1100) << QPoint(50, 50) << QPoint(0, 30);
        QTest::newRow("scale 1, fits: stands exactly")
            << 1.0 << large << QPoint() << openbox << QSize(422, 462) << QPoint(10, 59) << QPoint(11, 81);
        // Before, the frame's bottom edge ended at 772: 4 pixels below the screen.
        QTest::newRow("scale 1.5 on 1366x768: the frame's bottom on the last row")
            << 1.5 << laptop << QPoint() << openbox << QSize(632, 692) << QPoint(10, 59) << QPoint(11, 47);
        QTest::newRow("scale 1.5 above a taskbar")
            << 1.5 << QRect(0, 0, 1366, 742) << QPoint() << openbox << QSize(632, 692) << QPoint(10, 59) << QPoint(11, 30);
        QTest::newRow("scale 2 on 1280x1024: a pixel of play where no logical pixel lands")
            << 2.0 << large << QPoint() << openbox << QSize(844, 924) << QPoint(10, 59) << QPoint(11, 47);
        QTest::newRow("scale 2, taller than the screen: the title bar stays in")
            << 2.0 << laptop << QPoint() << openbox << QSize(844, 924) << QPoint(10, 59) << QPoint(11, 11);
        QTest::newRow("scale 1.5 on a second screen to the right")
            << 1.5 << QRect(1366, 0, 1366, 768) << QPoint(1366, 0) << openbox << QSize(632, 692) << QPoint(1376, 59) << QPoint(1377, 47);
        // clang-format on
    }
    void fittedClientPosition() {
        QFETCH(qreal, ratio);
        QFETCH(QRect, available);
        QFETCH(QPoint, origin);
        QFETCH(QSize, client);
        QFETCH(QMargins, frame);
        QFETCH(QPoint, wanted);
        QFETCH(QPoint, fitted);
        PlacementFacts facts;
        facts.screen = {available, frame, ratio, origin};
        const QPoint position = FittedClientPosition(facts, wanted, client);
        QCOMPARE(position, fitted);
        const QRect landed = LandedFrame(position, client, ratio, frame, origin);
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
            const QRect landed = LandedFrame(position, client, ratio, frame);
            QVERIFY2(available.contains(landed),
                     qPrintable(QStringLiteral("from %1,%2").arg(wanted.x()).arg(wanted.y())));
        }
    }

    // As the window is shown, the first time or again after it was closed: at the size the
    // program laid it out at, at its place, unless the window manager has it in another state
    // (not mapped yet, so Qt's own idea of where it is counts).
    void placeOnShow_data() {
        QTest::addColumn<PlacementFacts>("facts");
        QTest::addColumn<PlacementMemory>("memory");
        QTest::addColumn<QSize>("resizeTo");   // invalid: none
        QTest::addColumn<QPoint>("moveTo");    // (-1, -1): none
        QTest::addColumn<QSize>("normalSize"); // kept for the next change
        QTest::addColumn<int>("refusedPutBacks");
        const QSize laidOut(422, 462);
        const QSize usersSize(428, 471);
        const QPoint place(11, 81);
        const QPoint none(-1, -1);
        const PlacementMemory fresh = LaidOutAt(laidOut);
        PlacementMemory before = fresh; // closed at the user's size, after refused put-backs
        before.normalSize = usersSize;
        before.refusedPutBacks = 2;
        PlacementFacts maximized = Shown(QPoint(0, 22), QSize(1278, 997));
        maximized.normalState = false;
        // clang-format off
        QTest::newRow("at its place at its size: nothing")    << Shown(place)             << fresh  << QSize() << none  << laidOut   << 0;
        QTest::newRow("elsewhere: to its place")              << Shown(QPoint(300, 200))  << fresh  << QSize() << place << laidOut   << 0;
        QTest::newRow("at another size: its own, placed for it") << Shown(QPoint(0, 22), QSize(1278, 997)) << fresh << laidOut << place << laidOut << 0;
        QTest::newRow("closed at the user's size: its own again, refusals forgotten") << Shown(place, usersSize) << before << laidOut << none << laidOut << 0;
        QTest::newRow("maximized: the window manager's")      << maximized                << before << QSize() << none  << usersSize << 2;
        // clang-format on
    }
    void placeOnShow() {
        QFETCH(PlacementFacts, facts);
        QFETCH(PlacementMemory, memory);
        const Placement placement = PlaceOnShow(facts, memory, QPoint(10, 59));
        QTEST(placement.resizeTo.value_or(QSize()), "resizeTo");
        QTEST(placement.moveTo.value_or(QPoint(-1, -1)), "moveTo");
        QCOMPARE(placement.waitForDrag, false);
        QTEST(placement.memory.normalSize, "normalSize");
        QTEST(placement.memory.refusedPutBacks, "refusedPutBacks");
        QCOMPARE(placement.memory.askedSize, memory.askedSize);
    }

    // The program lays the window out at 422x462: the window's size from now on, given it at
    // once only in the normal state.
    void placeOnLayout_data() {
        QTest::addColumn<QSize>("present");
        QTest::addColumn<bool>("normalState");
        QTest::addColumn<QSize>("resizeTo"); // invalid: none
        QTest::newRow("normal, at another size: resized")
            << QSize(400, 400) << true << QSize(422, 462);
        QTest::newRow("normal, at that size: left") << QSize(422, 462) << true << QSize();
        QTest::newRow("maximized: the window manager's size stays")
            << QSize(1278, 997) << false << QSize();
    }
    void placeOnLayout() {
        QFETCH(QSize, present);
        QFETCH(bool, normalState);
        PlacementMemory memory = LaidOutAt(QSize(400, 400));
        memory.refusedPutBacks = 1;
        const Placement placement = PlaceOnLayout(memory, QSize(422, 462), present, normalState);
        QTEST(placement.resizeTo.value_or(QSize()), "resizeTo");
        QVERIFY(!placement.moveTo);
        QCOMPARE(placement.memory.askedSize, QSize(422, 462));
        QCOMPARE(placement.memory.normalSize, QSize(422, 462));
        QCOMPARE(placement.memory.refusedPutBacks, 1);
    }

    // Which frame a window goes by on a 1280x1024 screen, and which of the sources that cost
    // round trips to the X server were asked (kNone: the source has none).
    void trustedFrame_data() {
        QTest::addColumn<QMargins>("announced");
        QTest::addColumn<QMarginsF>("qt");
        QTest::addColumn<QMargins>("tree");
        QTest::addColumn<QMargins>("another"); // another window's; kNone: none shown
        QTest::addColumn<bool>("guesses");     // another window's may stand in
        QTest::addColumn<QMargins>("trusted");
        QTest::addColumn<bool>("treeAsked");
        QTest::addColumn<bool>("anotherAsked");
        const QMargins openbox(1, 22, 1, 5);
        const QMargins other(2, 30, 2, 2);
        const QMargins zero;
        const QMarginsF qtNone;
        const QMarginsF unsigned32(-1, -1, -1, -1); // 2^32-1 as Qt reads it
        // clang-format off
        QTest::newRow("announced: stands")                     << openbox << QMarginsF(4, 4, 4, 4) << other << other << true  << openbox << false << false;
        QTest::newRow("announced none (no decorations): stands") << zero  << qtNone     << other << other << true  << zero    << false << false;
        QTest::newRow("not announced: Qt's")                   << kNone   << QMarginsF(openbox) << other << other << true << openbox << false << false;
        QTest::newRow("Qt's at 1.5: rounded to device pixels") << kNone   << QMarginsF(1.5, 33, 1.5, 7.5) << other << other << true << QMargins(2, 33, 2, 8) << false << false;
        QTest::newRow("Qt's none before mapping: another window's") << kNone << qtNone  << other << openbox << true  << openbox << false << true;
        QTest::newRow("Qt's none, no other window shown: none") << kNone  << qtNone     << other << kNone << true  << zero    << false << true;
        QTest::newRow("Qt's none, nothing to guess from: none") << kNone  << qtNone     << other << openbox << false << zero  << false << false;
        QTest::newRow("Qt's impossible: the window tree's")    << kNone   << unsigned32 << openbox << other << true << openbox << true  << false;
        QTest::newRow("Qt's a pixel wider than the screen: the window tree's") << kNone << QMarginsF(0, 0, 1281, 0) << openbox << other << true << openbox << true << false;
        QTest::newRow("the window tree's none: another window's") << kNone << unsigned32 << zero << openbox << true << openbox << true << true;
        QTest::newRow("the window tree's impossible too: nothing") << kNone << unsigned32 << QMargins(0, 1025, 0, 0) << other << true << kNone << true << false;
        QTest::newRow("no window tree: nothing")               << kNone   << unsigned32 << kNone << other << true  << kNone   << true  << false;
        // clang-format on
    }
    void trustedFrame() {
        QFETCH(QMargins, announced);
        QFETCH(QMarginsF, qt);
        QFETCH(QMargins, tree);
        QFETCH(QMargins, another);
        QFETCH(bool, guesses);
        bool treeAsked = false;
        bool anotherAsked = false;
        FrameSources sources;
        sources.announced = Given(announced);
        sources.qt = qt;
        sources.windowTree = [&] {
            treeAsked = true;
            return Given(tree);
        };
        if (guesses) {
            sources.anotherWindow = [&] {
                anotherAsked = true;
                return Given(another);
            };
        }
        QTEST(TrustedFrame(sources, QSize(1280, 1024)).value_or(kNone), "trusted");
        QTEST(treeAsked, "treeAsked");
        QTEST(anotherAsked, "anotherAsked");
    }

    // The area the window is fitted into, in device pixels: the window manager's where it says,
    // Qt's otherwise; the screen's geometry and Qt's area are logical.
    void availableArea_data() {
        QTest::addColumn<QRect>("workArea"); // null: none announced
        QTest::addColumn<bool>("severalScreens");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("screenAvailable");
        QTest::addColumn<QRect>("area");
        // clang-format off
        QTest::newRow("scale 1.5: the work area, where Qt's is a rounding larger")
            << QRect(0, 0, 1366, 742) << false << 1.5 << QRect(0, 0, 911, 512) << QRect(0, 0, 911, 495) << QRect(0, 0, 1366, 742);
        QTest::newRow("one screen: the work area uncut where Qt's screen is a rounding smaller")
            << QRect(0, 0, 1366, 742) << false << 1.5 << QRect(0, 0, 910, 512) << QRect(0, 0, 910, 495) << QRect(0, 0, 1366, 742);
        QTest::newRow("two screens share the root: cut to this one")
            << QRect(0, 0, 2646, 1000) << true << 1.0 << QRect(1366, 0, 1280, 1024) << QRect(1366, 0, 1280, 1024) << QRect(1366, 0, 1280, 1000);
        QTest::newRow("two screens, scale 1.5: cut to this one's device pixels")
            << QRect(0, 0, 2647, 1000) << true << 1.5 << QRect(1366, 0, 854, 683) << QRect(1366, 0, 854, 683) << QRect(1366, 0, 1281, 1000);
        QTest::newRow("none announced, scale 1.5: Qt's area in device pixels")
            << QRect() << false << 1.5 << QRect(0, 0, 911, 512) << QRect(0, 20, 911, 492) << QRect(0, 30, 1367, 738);
        QTest::newRow("none announced, scale 2 on a second screen")
            << QRect() << true << 2.0 << QRect(1366, 0, 640, 512) << QRect(1366, 15, 640, 497) << QRect(1366, 30, 1280, 994);
        // clang-format on
    }
    void availableArea() {
        QFETCH(QRect, workArea);
        QFETCH(bool, severalScreens);
        QFETCH(qreal, ratio);
        QFETCH(QRect, screen);
        QFETCH(QRect, screenAvailable);
        const std::optional<QRect> announced =
            workArea.isNull() ? std::nullopt : std::optional(workArea);
        QTEST(AvailableArea(announced, severalScreens, screen, screenAvailable, ratio), "area");
    }
};

QTEST_MAIN(FixedPositionTest)
#include "tst_fixed_position.moc"
