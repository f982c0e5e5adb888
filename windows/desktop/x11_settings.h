#pragma once

// The desktop's settings (XSETTINGS), which any client may write, checked where they enter:
// malformed ones freeze Qt 6.4 and the display with it (docs/desktops.md). Checked before Qt
// starts, and at each change, where a malformed one is kept from Qt.

#include <cstdint>
#include <span>
#include <xcb/xcb.h>

namespace rental::windows::x11 {

/// Whether a settings property's bytes are laid out as XSETTINGS lays them out: a byte order
/// of 0 or 1, then each setting of the count, of a known type, within the bytes.
bool SettingsWellFormed(std::span<const std::uint8_t> bytes);

/// Whether the desktop's settings on this connection's screen can be read: none, or
/// well-formed settings of their type, of a size a settings manager writes.
bool DesktopSettingsReadable(xcb_connection_t* connection, int screen);

/// Keeps a malformed change of the desktop's settings from Qt, for the program's run.
void KeepMalformedSettingsFromQt();

} // namespace rental::windows::x11
