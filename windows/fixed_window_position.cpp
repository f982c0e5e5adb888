#include "fixed_window_position.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionMaximize = 1u << 4;
constexpr std::uint32_t FunctionClose = 1u << 5;
constexpr std::size_t HintsLength = 5; // flags, functions, decorations, input mode, status

// A window manager that refuses the home position is not fought for ever.
constexpr int MostPutBacksInARow = 3;

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t MotifHintsAtom(xcb_connection_t* connection) {
    static const char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The hints Qt wrote, so that its decorations stay as they are.
std::array<std::uint32_t, HintsLength> CurrentHints(xcb_connection_t* connection,
                                                    xcb_window_t window, xcb_atom_t atom) {
    std::array<std::uint32_t, HintsLength> hints{};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, atom, 0, HintsLength), nullptr);
    if (reply != nullptr && reply->format == 32) {
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        for (int i = 0; i < count && i < static_cast<int>(HintsLength); ++i) {
            hints[static_cast<std::size_t>(i)] = values[i];
        }
    }
    std::free(reply);
    return hints;
}

bool InNormalState(const QWidget& window) {
    return !(window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

} // namespace

FixedWindowPosition::FixedWindowPosition(QWidget& window, QPoint home)
    : QObject(&window)
    , window_(window)
    , home_(home) {
    window.installEventFilter(this);
    WatchNativeWindow();
}

void FixedWindowPosition::WatchNativeWindow() {
    // Qt may replace the native window (after flag changes) without the widget's winId()
    // noticing; the QWindow always knows the current one and reports its creation.
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle != watchedHandle_) {
        handle->installEventFilter(this);
        watchedHandle_ = handle;
    }
}

bool FixedWindowPosition::ForbidMoving() {
    xcb_connection_t* connection = X11Connection();
    const QWindow* handle = window_.windowHandle();
    if (connection == nullptr || handle == nullptr || handle->handle() == nullptr) {
        return false;
    }
    const auto window = static_cast<xcb_window_t>(handle->winId());
    static const xcb_atom_t atom = MotifHintsAtom(connection); // one X connection per program
    if (atom == XCB_ATOM_NONE) {
        return false;
    }
    auto hints = CurrentHints(connection, window, atom);
    hints[0] |= HintsFunctions;
    hints[1] = FunctionResize | FunctionMinimize | FunctionMaximize | FunctionClose;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, HintsLength,
                        hints.data());
    xcb_flush(connection);
    return true;
}

bool FixedWindowPosition::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedHandle_ && event->type() == QEvent::PlatformSurface &&
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
        // Sent after Qt wrote its own hints on the new native window, before it is shown.
        ForbidMovingNowAndLater();
    }
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::WinIdChange:  // a new native window, with Qt's hints
        case QEvent::ParentChange: // flags changed: Qt has rewritten them
        case QEvent::Show:         // sent before the window is mapped
            WatchNativeWindow();
            ForbidMovingNowAndLater();
            break;
        case QEvent::WindowStateChange:
            refusedPutBacks_ = 0;
            [[fallthrough]]; // back in the normal state somewhere else: put it back too
        case QEvent::Move:
            if (window_.pos() == home_) {
                refusedPutBacks_ = 0;
            } else if (!putBackPending_ && window_.isVisible() && InNormalState(window_)) {
                // Not from inside the event: the window manager's change must finish first.
                putBackPending_ = true;
                QTimer::singleShot(0, this, &FixedWindowPosition::PutBack);
            }
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FixedWindowPosition::ForbidMovingNowAndLater() {
    ForbidMoving();
    // Showing a recreated window can rewrite Qt's hints once more after this event;
    // window managers also read the property when it changes on a mapped window.
    if (!forbidPending_) {
        forbidPending_ = true;
        QTimer::singleShot(0, this, [this] {
            forbidPending_ = false;
            ForbidMoving();
        });
    }
}

void FixedWindowPosition::PutBack() {
    putBackPending_ = false;
    if (!window_.isVisible() || !InNormalState(window_) || window_.pos() == home_ ||
        refusedPutBacks_ >= MostPutBacksInARow) {
        return;
    }
    ++refusedPutBacks_;
    window_.move(home_);
}
