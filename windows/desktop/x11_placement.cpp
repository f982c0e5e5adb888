#include "windows/desktop/x11_placement.h"

#include "windows/desktop/placement.h"
#include "windows/desktop/x11_connection.h"

#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace rental::windows::x11 {

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionMaximize = 1u << 4;
constexpr std::uint32_t FunctionClose = 1u << 5;
constexpr std::size_t HintsLength = 5; // flags, functions, decorations, input mode, status

// A property of 32-bit numbers as read: the reply, and its numbers where they are of the type
// asked for, in format 32, as many as the reply's length holds; none otherwise.
struct Numbers {
    Owned<xcb_get_property_reply_t> reply;
    std::span<const std::uint32_t> values;
};

Numbers NumbersOf(xcb_connection_t* connection, xcb_get_property_cookie_t request,
                  xcb_atom_t type) {
    Numbers numbers{Own(xcb_get_property_reply(connection, request, nullptr)), {}};
    const xcb_get_property_reply_t* reply = numbers.reply.get();
    if (reply == nullptr || reply->type != type || reply->format != 32) {
        return numbers;
    }
    const auto bytes = static_cast<std::size_t>(
        std::max(0, xcb_get_property_value_length(reply))); // never negative, but an int
    const std::size_t count = std::min<std::size_t>(reply->value_len, bytes / 4);
    numbers.values = {static_cast<const std::uint32_t*>(xcb_get_property_value(reply)), count};
    return numbers;
}

} // namespace

void ForbidMoving(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target || target->atoms.motifHints == XCB_ATOM_NONE) {
        return;
    }
    xcb_connection_t* connection = target->connection;
    const xcb_atom_t atom = target->atoms.motifHints;
    // The hints Qt wrote, so that its decorations stay as they are.
    std::array<std::uint32_t, HintsLength> hints{};
    const Numbers current = NumbersOf(
        connection, xcb_get_property(connection, 0, target->window, atom, atom, 0, HintsLength),
        atom);
    std::copy_n(current.values.begin(), std::min(current.values.size(), HintsLength),
                hints.begin());
    hints[0] |= HintsFunctions;
    hints[1] = FunctionResize | FunctionMinimize | FunctionMaximize | FunctionClose;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, target->window, atom, atom, 32,
                        HintsLength, hints.data());
    xcb_flush(connection);
}

std::optional<QMargins> FrameExtents(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    const Numbers extents =
        NumbersOf(target->connection,
                  xcb_get_property(target->connection, 0, target->window,
                                   target->atoms.frameExtents, XCB_ATOM_CARDINAL, 0, 4),
                  XCB_ATOM_CARDINAL);
    if (extents.values.size() != 4) {
        return std::nullopt;
    }
    // Left, right, top, bottom; checked before they are made ints.
    const auto& e = extents.values;
    const QMarginsF frame(e[0], e[2], e[1], e[3]);
    const QScreen* screen = window->screen();
    if (screen == nullptr || !FrameFitsScreen(frame, DeviceSize(screen->geometry().size(),
                                                                window->devicePixelRatio()))) {
        return std::nullopt;
    }
    return frame.toMargins();
}

std::optional<QMargins> FrameInWindowTree(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    xcb_connection_t* connection = target->connection;
    // Up from the window to the root's child, which is the frame where a window manager
    // reparents the window into one.
    xcb_window_t frame = target->window;
    for (int depth = 0; depth < 32; ++depth) { // a window tree is never that deep
        const auto tree =
            Own(xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr));
        if (tree == nullptr) {
            return std::nullopt;
        }
        if (tree->parent == target->root || tree->parent == XCB_WINDOW_NONE) {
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
    const std::optional<Connection> program = ProgramConnection();
    if (!program) {
        return std::nullopt;
    }
    xcb_connection_t* connection = program->connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QRect root(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    // Four numbers per desktop (x, y, width, height); no window manager has more than a few
    // hundred desktops.
    constexpr std::uint32_t MostDesktops = 1024;
    const auto desktopCookie = xcb_get_property(
        connection, 0, program->root, program->atoms.currentDesktop, XCB_ATOM_CARDINAL, 0, 1);
    const auto areaCookie = xcb_get_property(connection, 0, program->root, program->atoms.workArea,
                                             XCB_ATOM_CARDINAL, 0, 4 * MostDesktops);
    const Numbers desktop = NumbersOf(connection, desktopCookie, XCB_ATOM_CARDINAL);
    const Numbers areas = NumbersOf(connection, areaCookie, XCB_ATOM_CARDINAL);
    // The current desktop's four numbers, counted in 64 bits: a desktop beyond the areas
    // announced has none.
    const std::uint64_t first = 4 * std::uint64_t{desktop.values.empty() ? 0 : desktop.values[0]};
    if (first + 4 > areas.values.size()) {
        return root;
    }
    // Cut to the root window in 64 bits, where no edge can wrap; wholly outside it, it is none.
    const std::int64_t left = areas.values[first];
    const std::int64_t top = areas.values[first + 1];
    const std::int64_t right = std::min<std::int64_t>(left + areas.values[first + 2], root.width());
    const std::int64_t bottom =
        std::min<std::int64_t>(top + areas.values[first + 3], root.height());
    if (left >= right || top >= bottom) {
        return root;
    }
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                 static_cast<int>(bottom - top));
}

std::optional<QRect> ClientGeometry(const QWindow* window) {
    const auto target = TargetOf(window);
    if (!target) {
        return std::nullopt;
    }
    const auto geometryCookie = xcb_get_geometry(target->connection, target->window);
    const auto rootCookie =
        xcb_translate_coordinates(target->connection, target->window, target->root, 0, 0);
    const auto geometry = Own(xcb_get_geometry_reply(target->connection, geometryCookie, nullptr));
    const auto root = Own(xcb_translate_coordinates_reply(target->connection, rootCookie, nullptr));
    if (geometry == nullptr || root == nullptr) {
        return std::nullopt;
    }
    return QRect(root->dst_x, root->dst_y, geometry->width, geometry->height);
}

bool IsFrameExtentsChange(const QWindow* window, const QByteArray& eventType, const void* message) {
    const xcb_property_notify_event_t* change = PropertyChange(eventType, message);
    const auto target = change != nullptr ? TargetOf(window) : std::nullopt;
    return target && change->window == target->window && change->atom == target->atoms.frameExtents;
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
