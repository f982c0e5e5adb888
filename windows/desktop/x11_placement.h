#pragma once

// The X11 properties that placing a window needs beyond what Qt offers, on Qt's own xcb
// connection. Where the window has no X11 window (another platform, or not created yet) they
// do nothing and say so. Any client may write any property: what is read is checked where it
// is read (type, format, length, counts in 64 bits), and what is out of range counts as absent.

#include <QMargins>
#include <QRect>
#include <optional>

class QByteArray;
class QWindow;

namespace rental::windows::x11 {

/// Tells the window manager (_MOTIF_WM_HINTS) that the window may be resized, minimized,
/// maximized and closed, but not moved, keeping the decorations Qt asked for.
void ForbidMoving(const QWindow* window);

/// The frame the window manager announces around the window (_NET_FRAME_EXTENTS), in device
/// pixels; nothing when it announces none, or one that does not fit its screen.
std::optional<QMargins> FrameExtents(const QWindow* window);

/// The frame around the window as the window tree shows it: its frame window (the root
/// window's child that holds the window) against the window, in device pixels; none where the
/// window is the root's child itself.
std::optional<QMargins> FrameInWindowTree(const QWindow* window);

/// The area of the X screen that no panel covers on the current desktop (_NET_WORKAREA), in
/// device pixels, within the root window; the whole root window where the window manager
/// announces none, or none for the current desktop; nothing without an X connection.
std::optional<QRect> WorkArea();

/// The window's client area as the X server has it, in device pixels of the root window.
std::optional<QRect> ClientGeometry(const QWindow* window);

/// Whether the event (as Qt's native event filters get it) says that the window manager
/// announced a new frame for the window.
bool IsFrameExtentsChange(const QWindow* window, const QByteArray& eventType, const void* message);

/// Whether a mouse button is held: a drag of the window, or of its border, may be going on.
bool AnyMouseButtonDown(const QWindow* window);

} // namespace rental::windows::x11
