#include "windows/desktop/x11_placement.h"

#include "windows/desktop/x11_connection.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>

namespace rental::windows::x11 {

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionMaximize = 1u << 4;
constexpr std::uint32_t FunctionClose = 1u << 5;
constexpr std::size_t HintsLength = 5; // flags, functions, decorations, input mode, status

// The atoms, interned once: the program has one X connection.
xcb_atom_t MotifHintsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_MOTIF_WM_HINTS");
    return atom;
}
xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = InternAtom(connection, "_NET_FRAME_EXTENTS");
    return atom;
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
    // Left, right, top, bottom; checked before they are made ints.
    const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    const QMarginsF frame(extents[0], extents[2], extents[1], extents[3]);
    const QScreen* screen = window->screen();
    if (screen == nullptr ||
        !FrameFitsScreen(
            frame, (QSizeF(screen->geometry().size()) * window->devicePixelRatio()).toSize())) {
        return std::nullopt;
    }
    return frame.toMargins();
}

bool FrameFitsScreen(const QMarginsF& frame, QSize screen) {
    return std::min({frame.left(), frame.top(), frame.right(), frame.bottom()}) >= 0 &&
           std::max(frame.left(), frame.right()) <= screen.width() &&
           std::max(frame.top(), frame.bottom()) <= screen.height();
}

std::optional<QMargins> FrameInWindowTree(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    xcb_connection_t* connection = target->connection;
    const xcb_window_t root = RootOf(connection);
    // Up from the window to the root's child, which is the frame where a window manager
    // reparents the window into one.
    xcb_window_t frame = target->window;
    for (int depth = 0; depth < 32; ++depth) { // a window tree is never that deep
        const auto tree =
            Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (tree == nullptr) {
            return std::nullopt;
        }
        if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) {
            break;
        }
        frame = tree->parent;
    }
    const auto outer =
        Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, frame), nullptr));
    const auto inner = Own(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, target->window), nullptr));
    const auto offset = Own(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, target->window, frame, 0, 0), nullptr));
    if (outer == nullptr || inner == nullptr || offset == nullptr) {
        return std::nullopt;
    }
    // The window's place inside the frame, and what the frame has beyond it with its border.
    const int border = outer->border_width;
    const int left = offset->dst_x + border;
    const int top = offset->dst_y + border;
    const int right = outer->width + 2 * border - inner->width - left;
    const int bottom = outer->height + 2 * border - inner->height - top;
    return QMargins(left, top, right, bottom);
}

std::optional<QRect> WorkArea() {
    xcb_connection_t* connection = Connection();
    if (connection == nullptr) {
        return std::nullopt;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    static const xcb_atom_t desktopAtom = InternAtom(connection, "_NET_CURRENT_DESKTOP");
    static const xcb_atom_t areaAtom = InternAtom(connection, "_NET_WORKAREA");
    const auto desktopCookie =
        xcb_get_property(connection, 0, screen->root, desktopAtom, XCB_ATOM_CARDINAL, 0, 1);
    const auto areaCookie =
        xcb_get_property(connection, 0, screen->root, areaAtom, XCB_ATOM_CARDINAL, 0, 4 * 64);
    const auto desktopReply = Own(xcb_get_property_reply(connection, desktopCookie, nullptr));
    const auto areaReply = Own(xcb_get_property_reply(connection, areaCookie, nullptr));
    std::uint32_t desktop = 0;
    if (desktopReply != nullptr && desktopReply->format == 32 &&
        xcb_get_property_value_length(desktopReply.get()) == 4) {
        desktop = *static_cast<const std::uint32_t*>(xcb_get_property_value(desktopReply.get()));
    }
    // Four numbers per desktop: x, y, width, height.
    if (areaReply == nullptr || areaReply->format != 32 ||
        xcb_get_property_value_length(areaReply.get()) < static_cast<int>(16 * (desktop + 1))) {
        return root;
    }
    const auto* area =
        static_cast<const std::uint32_t*>(xcb_get_property_value(areaReply.get())) + 4 * desktop;
    return root.intersected(QRect(static_cast<int>(area[0]), static_cast<int>(area[1]),
                                  static_cast<int>(area[2]), static_cast<int>(area[3])));
}

std::optional<QRect> ClientGeometry(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    const auto geometryCookie = xcb_get_geometry(target->connection, target->window);
    const auto rootCookie = xcb_translate_coordinates(target->connection, target->window,
                                                      RootOf(target->connection), 0, 0);
    const auto geometry = Own(xcb_get_geometry_reply(target->connection, geometryCookie, nullptr));
    const auto root = Own(xcb_translate_coordinates_reply(target->connection, rootCookie, nullptr));
    if (geometry == nullptr || root == nullptr) {
        return std::nullopt;
    }
    return QRect(root->dst_x, root->dst_y, geometry->width, geometry->height);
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

} // namespace rental::windows::x11
