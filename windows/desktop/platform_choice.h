#pragma once

// On a Wayland session a client cannot place its own windows, so the windows would not open
// where they belong. There the program asks Qt for its X11 backend (served by XWayland) first
// and for Wayland where X cannot be reached (DISPLAY names no running server, or its
// authorization is missing), unless the user chose a platform.

class QByteArray;

namespace rental::windows {

/// Whether to ask Qt for X11 first, from the environment's QT_QPA_PLATFORM, WAYLAND_DISPLAY,
/// XDG_SESSION_TYPE and DISPLAY.
bool PreferX11(const QByteArray& chosenPlatform, const QByteArray& waylandDisplay,
               const QByteArray& sessionType, const QByteArray& x11Display);

/// The platforms Qt tries in order where PreferX11() says so: X11, then Wayland.
inline constexpr const char* X11ThenWayland = "xcb;wayland";

/// Sets QT_QPA_PLATFORM to X11ThenWayland where PreferX11() says so; call before the
/// QApplication exists.
void ChooseX11OnWayland();

} // namespace rental::windows
