#pragma once

// Where a window of the program belongs, and which frame and available area it goes by,
// decided from the desktop's facts alone (no window, no X11), so that every decision can be
// tried on a table of facts; the rules are docs/windows.md's "Placement". Everything is counted
// in device pixels, where the frame and the work area are whole numbers: Qt puts a logical
// coordinate at origin + round((logical - origin) * ratio), so at a scale such as 1.5 or 2 not
// every device pixel can be reached.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <optional>

namespace rental::windows {

/// A screen in its device pixels, and how Qt's logical pixels map to them there.
struct DeviceFrame {
    QRect available; ///< the screen's area that no panel covers
    QMargins frame;  ///< the window manager's frame around a client area
    qreal ratio = 1; ///< device pixels per logical pixel
    QPoint origin;   ///< the screen's top-left corner, the same in both units
};

/// What the desktop says of one window at one moment.
struct PlacementFacts {
    DeviceFrame screen;
    std::optional<QRect> beside;        ///< the frame of the window kept beside, where known
    QPoint logicalCorner;               ///< the client area's top-left corner as Qt has it
    QSize logicalSize;                  ///< the client area's size as Qt has it
    QSize clientSize;                   ///< the client area's size in device pixels
    std::optional<QPoint> deviceCorner; ///< the client's corner on the X server, once mapped
    bool normalState = true;            ///< neither maximized, minimized nor full screen
    bool buttonHeld = false;            ///< a mouse button is down: a drag may go on
};

/// What a window's placement keeps from one change to the next.
struct PlacementMemory {
    QSize askedSize;  ///< the client size the program laid the window out at
    QSize normalSize; ///< the client size in the normal state, as last settled
    bool leftNormalState = false;
    int refusedPutBacks = 0;                 ///< put-backs undone at once, in a row
    std::optional<std::int64_t> lastPutBack; ///< when, in milliseconds of a steady clock
};

/// What to do with a window: resize it, move its client area's corner (both logical), wait
/// for a drag to end, or nothing.
struct Placement {
    std::optional<QSize> resizeTo;
    std::optional<QPoint> moveTo;
    bool waitForDrag = false;
    PlacementMemory memory; ///< what to keep for the next change
};

/// What can be learnt of a window's frame, in device pixels: what its window manager announces
/// (_NET_FRAME_EXTENTS, checked where it is read), Qt's idea of it (none before the window is
/// mapped, and made from the announced one, which any client may write), and what asking the X
/// server costs a round trip or more for, asked only where the decision needs it.
struct FrameSources {
    std::optional<QMargins> announced;
    QMarginsF qt;
    std::function<std::optional<QMargins>()> windowTree; ///< the frame window against the window
    /// The frame another shown window of the program was announced; none given for a window
    /// that takes no other's.
    std::function<std::optional<QMargins>()> anotherWindow;
};

/// The device size Qt gives a logical one.
QSize DeviceSize(QSize logical, qreal ratio);

/// Whether a frame can be one that a window manager draws around a window on a screen of this
/// size (both in one unit): no side negative, none wider or taller than the screen. Any client
/// may write _NET_FRAME_EXTENTS (2^32-1, which Qt reads as -1).
bool FrameFitsScreen(const QMarginsF& frame, QSize screen);

/// The frame to go by, on a screen of screenSize device pixels: the announced one stands, none
/// too (a window without decorations); else Qt's where it fits the screen, else the window
/// tree's where that does; nothing where none can be a frame. A window whose frame is none by
/// then takes another window's where given: before its window manager announces one, that is
/// the better guess.
std::optional<QMargins> TrustedFrame(const FrameSources& sources, QSize screenSize);

/// The area of the window's screen that no panel covers, in device pixels: the window manager's
/// work area where it announces one (Qt's logical area may be a rounding larger), cut to the
/// screen where several screens share the root window; else Qt's available area. The screen's
/// geometry and available area are logical, as Qt has them.
QRect AvailableArea(const std::optional<QRect>& workArea, bool severalScreens, const QRect& screen,
                    const QRect& screenAvailable, qreal ratio);

/// The largest logical client size whose whole frame fits the area the facts leave the window
/// (right of the window kept beside, where anything is left there), leaving the play that Qt's
/// rounding needs to reach a position where it does (one device pixel at a scale of 2 or 1.5,
/// none at 1). Empty when the area is unknown.
QSize ClientRoom(const PlacementFacts& facts);

/// The logical position of the client area's corner that puts the frame nearest to
/// openingFrame (the logical place of the frame's corner) with the whole frame inside the area
/// the facts leave the window, for a client of clientSize device pixels; where no position
/// fits, the one that keeps the title bar's corner inside.
QPoint FittedClientPosition(const PlacementFacts& facts, QPoint openingFrame, QSize clientSize);

/// What to do as the window is shown, the first time or again after it was closed: it opens at
/// its place, at the size the program laid it out at.
Placement PlaceOnShow(const PlacementFacts& facts, const PlacementMemory& memory,
                      QPoint openingFrame);

/// What to do as the program lays the window out at this client size (logical), the window's
/// size from now on: resized to it in the normal state; outside it the window manager sizes the
/// window, which gets this size back when it is normal again.
Placement PlaceOnLayout(const PlacementMemory& memory, QSize clientSize, QSize presentSize,
                        bool normalState);

/// What to do once the window's changes have settled; now is the present moment in
/// milliseconds of the clock of PlacementMemory::lastPutBack.
Placement PlaceOnSettle(const PlacementFacts& facts, const PlacementMemory& memory,
                        QPoint openingFrame, std::int64_t now);

} // namespace rental::windows
