#pragma once

// On a Wayland session a client cannot place its own windows, so the windows would not open
// where they belong. There the program asks Qt for its X11 backend (served by XWayland),
// unless the user chose a platform.

class QByteArray;

/// Whether to use Qt's X11 backend, from the environment's QT_QPA_PLATFORM, WAYLAND_DISPLAY,
/// XDG_SESSION_TYPE and DISPLAY.
bool PreferX11(const QByteArray& chosenPlatform, const QByteArray& waylandDisplay,
               const QByteArray& sessionType, const QByteArray& x11Display);

/// Sets QT_QPA_PLATFORM to xcb where PreferX11() says so; call before the QApplication exists.
void ChooseX11OnWayland();
