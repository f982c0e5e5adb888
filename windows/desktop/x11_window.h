#pragma once

// The X11 window properties and requests the windows need beyond what Qt offers, written
// through Qt's own xcb connection: free functions on a Qt window. Where the window has no
// X11 window (another platform, or not created yet) they do nothing and say so.

#include <QByteArray>
#include <QMargins>
#include <cstdint>
#include <optional>

class QWindow;

namespace rental::windows {

namespace x11 {

/// Tells the window manager (_MOTIF_WM_HINTS) that the window may be resized, minimized,
/// maximized and closed, but not moved, keeping the decorations Qt asked for; false when
/// nothing was written.
bool ForbidMoving(const QWindow* window);

/// The frame the window manager announces around the window (_NET_FRAME_EXTENTS), in Qt's
/// pixels; nothing when it announces none.
std::optional<QMargins> FrameExtents(const QWindow* window);

/// Whether the xcb event (as Qt's native event filters get it) says that the window manager
/// announced a new frame for the window.
bool IsFrameExtentsChange(const QWindow* window, const void* xcbEvent);

/// Whether a mouse button is held: a drag of the window, or of its border, may be going on.
bool AnyMouseButtonDown(const QWindow* window);

/// Asks the window manager to make the window the active one, as an application asks on the
/// user's behalf (_NET_ACTIVE_WINDOW); userTime is when the user asked, which window managers
/// with focus-stealing prevention compare with the user's last action elsewhere. False when
/// nothing was sent.
bool RequestActivation(const QWindow* window, std::uint32_t userTime);

/// Ends the launch feedback (a busy cursor, a bouncing icon) that a launcher started for this
/// startup notification id.
void EndStartupNotification(const QWindow* window, const QByteArray& startupId);

/// The X server's present time, read from a change of a property of the window; nothing where
/// the window has no X11 window.
std::optional<std::uint32_t> ServerTime(const QWindow* window);

/// The user's time carried in a startup notification id ("..._TIME<time>"), if any.
std::optional<std::uint32_t> UserTimeOfStartupId(const QByteArray& startupId);

} // namespace x11

} // namespace rental::windows
