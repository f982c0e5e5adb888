#include "windows/fixed_window_position.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <xcb/xcb.h>

namespace {

// The Motif window-manager hints, as window managers read them.
constexpr std::uint32_t HintsFunctions = 1u << 0;
constexpr std::uint32_t FunctionResize = 1u << 1;
constexpr std::uint32_t FunctionMinimize = 1u << 3;
constexpr std::uint32_t FunctionMaximize = 1u << 4;
constexpr std::uint32_t FunctionClose = 1u << 5;
constexpr std::size_t HintsLength = 5; // flags, functions, decorations, input mode, status

// A move has ended when nothing changed for this long with no mouse button held.
constexpr int SettleMilliseconds = 200;
// A window manager that moves the window away again this soon after a put-back refused it.
constexpr qint64 RefusalMilliseconds = 1000;
// Refusals in a row after which the window is left where the window manager wants it.
constexpr int MostRefusedPutBacks = 3;

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()),
        nullptr);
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

// While a button is held, a drag of the window (or of its border) may still be going on.
bool AnyMouseButtonDown(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    const QWindow* handle = window.windowHandle();
    if (connection == nullptr || handle == nullptr || handle->handle() == nullptr) {
        return false;
    }
    xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(
        connection, xcb_query_pointer(connection, static_cast<xcb_window_t>(handle->winId())),
        nullptr);
    constexpr std::uint16_t Buttons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;
    const bool down = reply != nullptr && (reply->mask & Buttons) != 0;
    std::free(reply);
    return down;
}

xcb_atom_t FrameExtentsAtom(xcb_connection_t* connection) {
    static const xcb_atom_t atom = Atom(connection, "_NET_FRAME_EXTENTS");
    return atom;
}

// The frame the window manager draws around the window, in Qt's pixels. Qt reads it only
// when the window is configured, and window managers may announce it later than that.
QMargins FrameMargins(const QWidget& window) {
    xcb_connection_t* connection = X11Connection();
    const QWindow* handle = window.windowHandle();
    const QMargins qtMargins(window.geometry().left() - window.frameGeometry().left(),
                             window.geometry().top() - window.frameGeometry().top(),
                             window.frameGeometry().right() - window.geometry().right(),
                             window.frameGeometry().bottom() - window.geometry().bottom());
    if (connection == nullptr || handle == nullptr || handle->handle() == nullptr) {
        return qtMargins;
    }
    const xcb_atom_t atom = FrameExtentsAtom(connection);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, static_cast<xcb_window_t>(handle->winId()), atom,
                         XCB_ATOM_CARDINAL, 0, 4),
        nullptr);
    QMargins margins = qtMargins;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
        // Left, right, top, bottom, in device pixels.
        const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        const qreal ratio = handle->devicePixelRatio();
        margins = QMargins(qRound(extents[0] / ratio), qRound(extents[2] / ratio),
                           qRound(extents[1] / ratio), qRound(extents[3] / ratio));
    }
    std::free(reply);
    return margins;
}

} // namespace

QPoint FittedPosition(QPoint wanted, QSize frameSize, const QRect& available) {
    // Right and bottom first, so that a window larger than the area keeps its top-left
    // corner, and so its title bar, inside it.
    const int x =
        std::max(std::min(wanted.x(), available.right() + 1 - frameSize.width()), available.left());
    const int y = std::max(std::min(wanted.y(), available.bottom() + 1 - frameSize.height()),
                           available.top());
    return {x, y};
}

FixedWindowPosition::FixedWindowPosition(QWidget& window, QPoint opening)
    : QObject(&window)
    , window_(window)
    , opening_(opening)
    , openingSize_(window.size())
    , normalSize_(window.size()) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(SettleMilliseconds);
    connect(&settleTimer_, &QTimer::timeout, this, &FixedWindowPosition::Settle);
    window.installEventFilter(this);
    WatchNativeWindow();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FixedWindowPosition::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || watchedHandle_ == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
        xcb_connection_t* connection = X11Connection();
        if (connection != nullptr && change->atom == FrameExtentsAtom(connection) &&
            change->window == static_cast<xcb_window_t>(watchedHandle_->winId())) {
            settleTimer_.start(); // a new frame: the window may no longer fit
        }
    }
    return false;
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
    // Interned once: the program has one X connection.
    static const xcb_atom_t atom = Atom(connection, "_MOTIF_WM_HINTS");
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
    if (watched == watchedHandle_) {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            // Sent after Qt wrote its own hints on the new native window, before it is shown.
            ForbidMovingNowAndLater();
        } else if (event->type() == QEvent::Expose) {
            // Mapped: the frame the window manager drew around it is known now.
            settleTimer_.start();
        }
    }
    if (watched == &window_) {
        switch (event->type()) {
        case QEvent::WinIdChange:  // a new native window, with Qt's hints
        case QEvent::ParentChange: // flags changed: Qt has rewritten them
            WatchNativeWindow();
            ForbidMovingNowAndLater();
            break;
        case QEvent::Show: // sent before the window is mapped
            WatchNativeWindow();
            ForbidMovingNowAndLater();
            if (InNormalState(window_) && FramePosition() != Place()) {
                window_.move(Place());
            }
            break;
        case QEvent::WindowStateChange:
            if (!InNormalState(window_)) {
                leftNormalState_ = true;
            }
            settleTimer_.start();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            settleTimer_.start();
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

QPoint FixedWindowPosition::Place() const {
    const QScreen* screen = window_.screen();
    if (screen == nullptr) {
        return opening_;
    }
    const QMargins frame = FrameMargins(window_);
    const QSize frameSize = openingSize_.grownBy(frame);
    return FittedPosition(opening_, frameSize, screen->availableGeometry());
}

QPoint FixedWindowPosition::FramePosition() const {
    const QMargins frame = FrameMargins(window_);
    return window_.geometry().topLeft() - QPoint(frame.left(), frame.top());
}

void FixedWindowPosition::Settle() {
    if (!window_.isVisible()) {
        return;
    }
    if (AnyMouseButtonDown(window_)) {
        settleTimer_.start(); // still dragging: wait for the end of the move
        return;
    }
    HoldPlace();
    emit Settled();
}

void FixedWindowPosition::HoldPlace() {
    if (!InNormalState(window_)) {
        leftNormalState_ = true; // the window manager's to place until it is normal again
        return;
    }
    const QPoint place = Place();
    if (leftNormalState_) {
        // Back from maximized, minimized or full screen: as it was before.
        leftNormalState_ = false;
        refusedPutBacks_ = 0;
        if (window_.size() != normalSize_) {
            window_.resize(normalSize_);
        }
        if (FramePosition() != place) {
            window_.move(place);
        }
        return;
    }
    if (window_.size() != normalSize_) {
        normalSize_ = window_.size(); // resized by the user: a resize is no move
        return;
    }
    if (FramePosition() != place) {
        PutBack(place);
    }
}

void FixedWindowPosition::PutBack(QPoint place) {
    if (sincePutBack_.isValid() && sincePutBack_.elapsed() < RefusalMilliseconds) {
        ++refusedPutBacks_; // moved away again right after the last put-back
    } else {
        refusedPutBacks_ = 0;
    }
    if (refusedPutBacks_ >= MostRefusedPutBacks) {
        return;
    }
    sincePutBack_.start();
    window_.move(place);
}
