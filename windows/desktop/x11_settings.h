#pragma once

// The desktop's settings (XSETTINGS: the _XSETTINGS_SETTINGS property of the window that owns
// the _XSETTINGS_S<screen> selection), which any client may write. Qt 6.4's xcb backend reads
// them with the X server grabbed, and one of another type, or a setting whose length points
// outside the property, makes it read for ever: the server stays grabbed and the whole display
// freezes. So the program checks them where they enter: before Qt starts, and at each change,
// where a malformed one is kept from Qt, which keeps the settings it had, and a well-formed
// one stays so until Qt has read it.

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
