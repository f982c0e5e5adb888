#include "windows/desktop/x11_window.h"

#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <thread>
#include <xcb/xcb.h>

namespace rental::windows {

namespace x11 {
namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionMaximize = 1u << 4;
constexpr std::uint32_t FunctionClose = 1u << 5;
constexpr std::size_t HintsLength = 5; // flags, functions, decorations, input mode, status

// _NET_ACTIVE_WINDOW's source indication for a request from an application.
constexpr std::uint32_t FromApplication = 1;

// xcb replies are malloc'ed.
template <class Reply> using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply> Owned<Reply> Own(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

xcb_connection_t* Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The program's X connection and the window's X11 window, or nothing.
struct Target {
    xcb_connection_t* connection;
    xcb_window_t window;
};
std::optional<Target> TargetOf(const QWindow* window) {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr || window == nullptr || window->handle() == nullptr) {
        return std::nullopt;
    }
    return Target{connection, static_cast<xcb_window_t>(window->winId())};
}

xcb_atom_t InternAtom(xcb_connection_t* connection, std::string_view name) {
    const auto reply = Own(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The atoms, interned once: the program has one X connection.
xcb_atom_t MotifHintsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_MOTIF_WM_HINTS");
    return atom;
}
xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}
xcb_atom_t ActiveWindowAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_NET_ACTIVE_WINDOW");
    return atom;
}

xcb_window_t RootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The hints Qt wrote, so that its decorations stay as they are.
std::array<std::uint32_t, HintsLength> CurrentHints(xcb_connection_t* connection,
                                                    xcb_window_t window, xcb_atom_t atom) {
    std::array<std::uint32_t, HintsLength> hints{};
    const auto reply = Own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, atom, 0, HintsLength), nullptr));
    if (reply != nullptr && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        for (int i = 0; i < count && i < static_cast<int>(HintsLength); ++i) {
            hints[static_cast<std::size_t>(i)] = values[i];
        }
    }
    return hints;
}

} // namespace

bool ForbidMoving(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return false;
    }
    const xcb_atom_t atom = MotifHintsAtom(target->connection);
    if (atom == XCB_ATOM_NONE) {
        return false;
    }
    auto hints = CurrentHints(target->connection, target->window, atom);
    hints[0] |= HintsFunctions;
    hints[1] = FunctionResize | FunctionMinimize | FunctionMaximize | FunctionClose;
    xcb_change_property(target->connection, XCB_PROP_MODE_REPLACE, target->window, atom, atom, 32,
                        HintsLength, hints.data());
    xcb_flush(target->connection);
    return true;
}

std::optional<QMargins> FrameExtents(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    const auto reply = Own(xcb_get_property_reply(
        target->connection,
        xcb_get_property(target->connection, 0, target->window,
                         FrameExtentsAtom(target->connection), XCB_ATOM_CARDINAL, 0, 4),
        nullptr));
    if (reply == nullptr || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 16) {
        return std::nullopt;
    }
    // Left, right, top, bottom, in device pixels.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const qreal ratio = window->devicePixelRatio();
    return QMargins(qRound(extents[0] / ratio), qRound(extents[2] / ratio),
                    qRound(extents[1] / ratio), qRound(extents[3] / ratio));
}

bool IsFrameExtentsChange(const QWindow* window, const void* xcbEvent) {
    const auto* event = static_cast<const xcb_generic_event_t*>(xcbEvent);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return false;
    }
    const auto target = TargetOf(window);
    const auto* change = static_cast<const xcb_property_notify_event_t*>(xcbEvent);
    return target && change->window == target->window &&
           change->atom == FrameExtentsAtom(target->connection);
}

bool AnyMouseButtonDown(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return false;
    }
    const auto reply = Own(xcb_query_pointer_reply(
        target->connection, xcb_query_pointer(target->connection, target->window), nullptr));
    constexpr std::uint16_t Buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    return reply != nullptr && (reply->mask & Buttons) != 0;
}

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

void EndStartupNotification(const QWindow* window, const QByteArray& startupId) {
    const auto target = TargetOf(window);
    if (!target || startupId.isEmpty()) {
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

std::optional<std::uint32_t> UserTimeOfStartupId(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? std::optional(time) : std::nullopt;
}

} // namespace x11

} // namespace rental::windows
