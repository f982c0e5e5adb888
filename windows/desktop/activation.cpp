#include "windows/desktop/activation.h"

#include "windows/desktop/x11_connection.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace rental::windows {

namespace {

using x11::InternAtom;
using x11::Own;
using x11::RootOf;
using x11::TargetOf;

// _NET_ACTIVE_WINDOW's source indication for a request from an application.
constexpr std::uint32_t FromApplication = 1;

xcb_atom_t ActiveWindowAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    return atom;
}

// Asks the window manager to make the window the active one, as an application asks on the
// user's behalf (_NET_ACTIVE_WINDOW); userTime is when the user asked, which window managers
// with focus-stealing prevention compare with the user's last action elsewhere. False when
// nothing was sent.
bool RequestActivation(const QWindow* window, std::uint32_t userTime) {
    const auto target = TargetOf(window);
    if (!target) {
        return false;
    }
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target->window;
    request.type = ActiveWindowAtom(target->connection);
    request.data.data32[0] = FromApplication;
    request.data.data32[1] = userTime;
    xcb_send_event(target->connection, 0, RootOf(target->connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(target->connection);
    return true;
}

// Ends the launch feedback (a busy cursor, a bouncing icon) that a launcher started for this
// startup notification id.
void EndStartupNotification(const QWindow* window, const QByteArray& startupId) {
    const auto target = TargetOf(window);
    // An id beyond the limit is no launcher's: nothing ends for it, and it would take a
    // client message per 20 bytes.
    if (!target || startupId.isEmpty() || startupId.size() > LaunchTokenLimit) {
        return;
    }
    // The startup-notification protocol: the message as a quoted string with its terminating
    // nul, in client messages of 20 bytes to the root window, the first of type ..._BEGIN.
    QByteArray message = "remove: ID=\"";
    for (const char c : startupId) {
        if (c == '"' || c == '\\') {
            message += '\\';
        }
        message += c;
    }
    message += '"';
    message += '\0';
    static const xcb_atom_t begin = InternAtom(target->connection, "_NET_STARTUP_INFO_BEGIN");
    static const xcb_atom_t more = InternAtom(target->connection, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t chunk{};
        chunk.response_type = XCB_CLIENT_MESSAGE;
        chunk.format = 8;
        chunk.window = target->window;
        chunk.type = at == 0 ? begin : more;
        std::memcpy(chunk.data.data8, message.constData() + at,
                    static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(target->connection, 0, RootOf(target->connection),
                       XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&chunk));
    }
    xcb_flush(target->connection);
}

// The X server's present time, read from a change of a property of the window; nothing where
// the window has no X11 window.
std::optional<std::uint32_t> ServerTime(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    // The time of a property change on the window. Qt's connection has a thread of its own
    // reading events, so the change is made and awaited on a short-lived connection, which
    // asks for the window's property changes for itself alone.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const auto close =
        std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>(connection, &xcb_disconnect);
    if (xcb_connection_has_error(connection)) {
        return std::nullopt;
    }
    const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, target->window, XCB_CW_EVENT_MASK, &mask);
    const xcb_atom_t stamp = InternAtom(connection, "_RENTAL_COUNTER_TIME");
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, target->window, stamp, XCB_ATOM_CARDINAL,
                        32, 0, nullptr);
    xcb_flush(connection);
    // The server answers at once; the wait is bounded all the same, so that the counter never
    // hangs on it.
    for (int waits = 0; waits < 100 && !xcb_connection_has_error(connection); ++waits) {
        while (const auto event = Own(xcb_poll_for_event(connection))) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY && change->atom == stamp) {
                xcb_delete_property(connection, target->window, stamp);
                xcb_flush(connection);
                return change->time;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

} // namespace

void BringForward(QWidget& window, const LaunchToken& launch) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    const QWindow* handle = window.windowHandle();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Qt would ask with the time of the last X event the program saw, older than the
        // user's last action elsewhere: focus-stealing prevention would refuse it.
        auto userTime = UserTimeOfStartupId(launch.startupId);
        if (!userTime) {
            userTime = ServerTime(handle);
        }
        const bool asked = userTime && RequestActivation(handle, *userTime);
        EndStartupNotification(handle, launch.startupId);
        if (asked) {
            return;
        }
    } else if (!launch.activationToken.isEmpty() &&
               launch.activationToken.size() <= LaunchTokenLimit) {
        // Qt's Wayland backend presents this token with the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", launch.activationToken);
    }
    window.activateWindow();
}

} // namespace rental::windows
