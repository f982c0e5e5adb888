#pragma once

// What the X11 requests of placement and activation share, for desktop's own X11 files: Qt's
// xcb connection, the X11 window of a Qt window, atoms and replies. Where the window has no
// X11 window (another platform, or not created yet) there is no target, and the requests do
// nothing.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <xcb/xcb.h>

class QWindow;

namespace rental::windows::x11 {

/// An xcb reply, which xcb allocates with malloc.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

/// The program's X connection and a window's X11 window.
struct Target {
    xcb_connection_t* connection;
    xcb_window_t window;
};

/// The program's X connection, Qt's; nullptr on another platform.
xcb_connection_t* Connection();

/// The window's target, or nothing where the window has no X11 window.
std::optional<Target> TargetOf(const QWindow* window);

/// The atom of the name, or XCB_ATOM_NONE.
xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name);

/// The root window of the connection's screen.
xcb_window_t RootOf(xcb_connection_t* connection);

} // namespace rental::windows::x11
