#include "windows/desktop/x11_connection.h"

#include <QGuiApplication>
#include <QWindow>
#include <array>
#include <cstring>

namespace rental::windows::x11 {

namespace {

// Every atom in one round trip: the requests first, then the replies.
Atoms InternAtoms(xcb_connection_t* connection) {
    constexpr std::array<const char*, 9> names = {
        "_MOTIF_WM_HINTS",   "_NET_FRAME_EXTENTS",   "_NET_CURRENT_DESKTOP",
        "_NET_WORKAREA",     "_NET_ACTIVE_WINDOW",   "_NET_STARTUP_INFO_BEGIN",
        "_NET_STARTUP_INFO", "_RENTAL_COUNTER_TIME", "_XSETTINGS_SETTINGS"};
    std::array<xcb_intern_atom_cookie_t, names.size()> cookies{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        cookies[i] = xcb_intern_atom(connection, 0,
                                     static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    }
    std::array<xcb_atom_t, names.size()> atoms{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = Own(xcb_intern_atom_reply(connection, cookies[i], nullptr));
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],
            atoms[5], atoms[6], atoms[7], atoms[8]};
}

} // namespace

std::optional<Connection> ProgramConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return std::nullopt;
    }
    // The program has one X connection, Qt's, for its whole run.
    static const Atoms atoms = InternAtoms(connection);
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

} // namespace rental::windows::x11
