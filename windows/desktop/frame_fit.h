#pragma once

// Whether and where a window's whole frame fits the available area of its screen, counted in
// the screen's device pixels, where the window manager's frame and work area are whole
// numbers. Qt places and sizes a window in logical pixels and rounds each to device pixels
// (device = origin + round((logical - origin) * ratio)); at a scale such as 1.5 or 2 not
// every device pixel can be reached, so a rounding counted in logical pixels can put a frame
// a few device pixels past the edge. Here every length is counted where it lands.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace rental::windows {

/// The position nearest to wanted where a window of frameSize lies inside available; the
/// top-left corner of available when the window is larger than it. All in one unit.
QPoint FittedPosition(QPoint wanted, QSize frameSize, const QRect& available);

/// A window on its screen, in the screen's device pixels, and how Qt's logical pixels map to
/// them there.
struct DeviceFrame {
    QRect available; // the screen's area that no panel covers
    QMargins frame;  // the window manager's frame around the client area
    qreal ratio = 1; // device pixels per logical pixel
    QPoint origin;   // the screen's top-left corner, the same in both units
};

/// The device coordinate Qt gives a logical one on a screen whose top-left has this coordinate.
int DeviceCoordinate(int logical, int origin, qreal ratio);

/// The device length Qt gives a logical one.
int DeviceLength(int logical, qreal ratio);

/// The largest logical length whose device length is at most deviceLength (0 when none is).
int LargestLogicalLength(int deviceLength, qreal ratio);

/// The largest logical client size whose whole frame fits the available area, leaving the
/// play that Qt's rounding needs to reach a position where it does (one device pixel at a
/// scale of 2 or 1.5, none at 1). Empty when the area is unknown.
QSize ClientRoom(const DeviceFrame& screen);

/// The logical position of the client area's top-left corner that puts the frame nearest to
/// wantedFrame (a logical position of the frame's top-left corner) with the whole frame inside
/// the available area, for a client of clientSize device pixels; where no position fits, the
/// one that keeps the title bar's corner inside.
QPoint FittedClientPosition(const DeviceFrame& screen, QPoint wantedFrame, QSize clientSize);

} // namespace rental::windows
