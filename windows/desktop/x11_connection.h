#pragma once

// What desktop's X11 files share: Qt's xcb connection with the atoms the program names, the
// X11 window of a Qt window (none on another platform, or before it is created), replies, and
// the property changes among Qt's events.

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

class QByteArray;
class QWindow;

namespace rental::windows::x11 {

/// An xcb reply, which xcb allocates with malloc.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

/// The atoms the program's requests name (XCB_ATOM_NONE where the server gave none).
struct Atoms {
    xcb_atom_t motifHints;       ///< _MOTIF_WM_HINTS
    xcb_atom_t frameExtents;     ///< _NET_FRAME_EXTENTS
    xcb_atom_t currentDesktop;   ///< _NET_CURRENT_DESKTOP
    xcb_atom_t workArea;         ///< _NET_WORKAREA
    xcb_atom_t activeWindow;     ///< _NET_ACTIVE_WINDOW
    xcb_atom_t startupInfoBegin; ///< _NET_STARTUP_INFO_BEGIN
    xcb_atom_t startupInfo;      ///< _NET_STARTUP_INFO
    xcb_atom_t timeStamp;        ///< the program's own, changed to learn the server's time
    xcb_atom_t settings;         ///< _XSETTINGS_SETTINGS
};

/// The program's X connection (Qt's) and its atoms.
struct Connection {
    xcb_connection_t* connection;
    const Atoms& atoms;
    xcb_window_t root; ///< the root window of the connection's screen
};

/// A window's X11 window on the program's connection.
struct Target : Connection {
    xcb_window_t window;
};

/// The atoms of these names on the connection, all in one round trip (XCB_ATOM_NONE where the
/// server gave none).
std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    std::initializer_list<std::string_view> names);

/// The program's X connection, interning its atoms at the first call; nothing on another
/// platform.
std::optional<Connection> ProgramConnection();

/// The window's target, or nothing where the window has no X11 window.
std::optional<Target> TargetOf(const QWindow* window);

/// The property change that an event of Qt's native event filters is, or nullptr where it is
/// none (another kind of event, or not xcb's).
const xcb_property_notify_event_t* PropertyChange(const QByteArray& eventType, const void* message);

} // namespace rental::windows::x11
