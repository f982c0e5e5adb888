#include "windows/desktop/x11_connection.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <cstdint>

namespace rental::windows::x11 {

namespace {

Atoms ProgramAtoms(xcb_connection_t* connection) {
    const std::vector<xcb_atom_t> atoms = InternAtoms(
        connection, {"_MOTIF_WM_HINTS", "_NET_FRAME_EXTENTS", "_NET_CURRENT_DESKTOP",
                     "_NET_WORKAREA", "_NET_ACTIVE_WINDOW", "_NET_STARTUP_INFO_BEGIN",
                     "_NET_STARTUP_INFO", "_RENTAL_COUNTER_TIME", "_XSETTINGS_SETTINGS"});
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
            atoms[5], atoms[6], atoms[7], atoms[8]};
}

} // namespace

std::vector<xcb_atom_t> InternAtoms(xcb_connection_t* connection,
                                    std::initializer_list<std::string_view> names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string_view name : names) {
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        const auto reply = Own(xcb_intern_atom_reply(connection, cookie, nullptr));
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

std::optional<Connection> ProgramConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    // The program has one X connection, Qt's, for its whole run.
    static const Atoms atoms = ProgramAtoms(connection);
    return Connection{connection, atoms,
                      xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root};
}

std::optional<Target> TargetOf(const QWindow* window) {
    const std::optional<Connection> program = ProgramConnection();
    if (!program || window == nullptr || window->handle() == nullptr) {
        return std::nullopt;
    }
    return Target{*program, static_cast<xcb_window_t>(window->winId())};
}

const xcb_property_notify_event_t* PropertyChange(const QByteArray& eventType,
                                                  const void* message) {
    if (eventType != "xcb_generic_event_t" ||
        (static_cast<const xcb_generic_event_t*>(message)->response_type & 0x7f) !=
            XCB_PROPERTY_NOTIFY) {
        return nullptr;
    }
    return static_cast<const xcb_property_notify_event_t*>(message);
}

} // namespace rental::windows::x11
