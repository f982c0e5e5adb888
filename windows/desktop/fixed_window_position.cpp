#include "windows/desktop/fixed_window_position.h"

#include "windows/desktop/x11_placement.h"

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
#include <cstdlib>
#include <optional>

namespace rental::windows {

namespace {

// A move has ended when nothing changed for this long with no mouse button held.
constexpr int SettleMilliseconds = 200;
// A window manager that moves the window away again this soon after a put-back refused it.
constexpr qint64 RefusalMilliseconds = 1000;
// Refusals in a row after which the window is left where the window manager wants it.
constexpr int MostRefusedPutBacks = 3;

bool InNormalState(const QWidget& window) {
    return !(window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The frame the window manager last announced for any of the program's windows, in device
// pixels: the best guess for a window whose own frame is not announced yet.
std::optional<QMargins>& LastAnnouncedFrame() {
    static std::optional<QMargins> frame;
    return frame;
}

// A rectangle in logical pixels as device pixels on a screen with this origin.
QRect DeviceRect(const QRect& logical, QPoint origin, qreal ratio) {
    return QRect(DeviceCoordinate(logical.x(), origin.x(), ratio),
                 DeviceCoordinate(logical.y(), origin.y(), ratio),
                 DeviceLength(logical.width(), ratio), DeviceLength(logical.height(), ratio));
}

} // namespace

FixedWindowPosition::FixedWindowPosition(QWidget& window, QPoint opening)
    : QObject(&window)
    , window_(window)
    , opening_(opening)
    , askedSize_(window.size())
    , normalSize_(window.size()) {
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(SettleMilliseconds);
    connect(&settleTimer_, &QTimer::timeout, this, &FixedWindowPosition::Settle);
    window.installEventFilter(this);
    WatchNativeWindow();
    WatchScreen(window.screen());
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FixedWindowPosition::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
    if (eventType == "xcb_generic_event_t" && watchedHandle_ != nullptr &&
        x11::IsFrameExtentsChange(watchedHandle_, message) && !frameChangePending_) {
        // Handled once Qt has finished with the event, not in the middle of its dispatch.
        frameChangePending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                frameChangePending_ = false;
                ScreenOrFrameChanged();
            },
            Qt::QueuedConnection);
    }
    return false;
}

void FixedWindowPosition::ScreenOrFrameChanged() {
    emit RoomChanged();   // the window may have to be laid out anew
    settleTimer_.start(); // and may no longer fit where it is
}

void FixedWindowPosition::WatchNativeWindow() {
    // Qt may replace the native window (after flag changes) without the widget's winId()
    // noticing; the QWindow always knows the current one and reports its creation.
    QWindow* handle = window_.windowHandle();
    if (handle != nullptr && handle != watchedHandle_) {
        handle->installEventFilter(this);
        connect(handle, &QWindow::screenChanged, this, [this](QScreen* screen) {
            WatchScreen(screen);
            ScreenOrFrameChanged();
        });
        watchedHandle_ = handle;
        WatchScreen(handle->screen());
    }
}

void FixedWindowPosition::WatchScreen(QScreen* screen) {
    if (screen == watchedScreen_) {
        return;
    }
    disconnect(screenAreaWatch_);
    watchedScreen_ = screen;
    if (screen != nullptr) {
        screenAreaWatch_ = connect(screen, &QScreen::availableGeometryChanged, this,
                                   &FixedWindowPosition::ScreenOrFrameChanged);
    }
}

bool FixedWindowPosition::ForbidMoving() {
    return x11::ForbidMoving(window_.windowHandle());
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
            // Its screen is settled now: laid out for it first, then placed on it.
            emit RoomChanged();
            if (InNormalState(window_)) {
                const std::optional<QPoint> place = Place(DeviceClientSize(false));
                if (place && !IsAt(*place, false)) {
                    MoveTo(*place);
                }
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

std::optional<DeviceFrame> FixedWindowPosition::Screen() const {
    const QScreen* screen = window_.screen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    DeviceFrame fit;
    const QWindow* handle = window_.windowHandle();
    fit.ratio = handle != nullptr ? handle->devicePixelRatio() : screen->devicePixelRatio();
    fit.origin = screen->geometry().topLeft();

    // X11 says where the panels are in device pixels; Qt's logical area may be a rounding
    // larger. Where several screens share the root window, it is cut to this one.
    if (const std::optional<QRect> workArea = x11::WorkArea()) {
        fit.available = *workArea;
        if (QGuiApplication::screens().size() > 1) {
            fit.available &= DeviceRect(screen->geometry(), fit.origin, fit.ratio);
        }
    } else {
        fit.available = DeviceRect(screen->availableGeometry(), fit.origin, fit.ratio);
    }

    if (const std::optional<QMargins> announced = x11::FrameExtents(handle)) {
        LastAnnouncedFrame() = announced;
        fit.frame = *announced;
        return fit;
    }
    // Qt's own idea of the frame, where there is no X11 or none is announced: none before the
    // window is mapped, where the frame of the program's last window is the better guess.
    const QRect client = window_.geometry();
    const QRect frame = window_.frameGeometry();
    const QMarginsF qtFrame =
        QMarginsF(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom()) *
        fit.ratio;
    const QSize screenSize = (QSizeF(screen->geometry().size()) * fit.ratio).toSize();
    if (x11::FrameFitsScreen(qtFrame, screenSize)) {
        fit.frame = qtFrame.toMargins();
        if (fit.frame.isNull() && LastAnnouncedFrame()) {
            fit.frame = *LastAnnouncedFrame();
        }
    } else if (const std::optional<QMargins> tree = x11::FrameInWindowTree(handle)) {
        // Announced by another client, and misread by Qt too (2^32-1 as -1).
        fit.frame = *tree;
    } else {
        return std::nullopt; // no frame to go by: the window stays where it is
    }
    return fit;
}

QSize FixedWindowPosition::ClientRoom() const {
    const std::optional<DeviceFrame> screen = Screen();
    return screen ? windows::ClientRoom(*screen) : QSize();
}

void FixedWindowPosition::SetClientSize(QSize size) {
    askedSize_ = size;
    normalSize_ = size;
    // Outside the normal state the window manager sizes the window; it gets this size back.
    if (InNormalState(window_) && window_.size() != size) {
        window_.resize(size);
    }
}

QSize FixedWindowPosition::DeviceClientSize(bool mapped) const {
    if (mapped) {
        if (const std::optional<QRect> client = x11::ClientGeometry(window_.windowHandle())) {
            return client->size();
        }
    }
    const qreal ratio = window_.devicePixelRatio();
    return {DeviceLength(window_.width(), ratio), DeviceLength(window_.height(), ratio)};
}

std::optional<QPoint> FixedWindowPosition::Place(QSize deviceClientSize) const {
    const std::optional<DeviceFrame> screen = Screen();
    if (!screen) {
        return std::nullopt;
    }
    return FittedClientPosition(*screen, opening_, deviceClientSize);
}

bool FixedWindowPosition::IsAt(QPoint place, bool mapped) const {
    // Once mapped, the X server's device pixels: a drag may leave the window where no logical
    // position lands, a pixel from the place Qt reads back.
    if (mapped) {
        const QScreen* screen = window_.screen();
        const std::optional<QRect> client = x11::ClientGeometry(window_.windowHandle());
        if (screen != nullptr && client) {
            const QPoint origin = screen->geometry().topLeft();
            const qreal ratio = window_.devicePixelRatio();
            return client->topLeft() == QPoint(DeviceCoordinate(place.x(), origin.x(), ratio),
                                               DeviceCoordinate(place.y(), origin.y(), ratio));
        }
    }
    return window_.geometry().topLeft() == place;
}

bool FixedWindowPosition::HasAskedSize() const {
    // At a scale such as 1.5 Qt announces resize steps of two device pixels, and the window
    // manager rounds the size asked for to them: a pixel less, which is no user's resize.
    const qreal ratio = window_.devicePixelRatio();
    const int step = std::max(1, qRound(ratio));
    const QSize size = DeviceClientSize(true);
    return std::abs(size.width() - DeviceLength(askedSize_.width(), ratio)) < step &&
           std::abs(size.height() - DeviceLength(askedSize_.height(), ratio)) < step;
}

void FixedWindowPosition::MoveTo(QPoint place) {
    // The client area's corner, not the frame's: Qt would add its own idea of the frame, which
    // it learns only after mapping and rounds to logical pixels.
    window_.setGeometry(QRect(place, window_.size()));
}

void FixedWindowPosition::Settle() {
    if (!window_.isVisible()) {
        return;
    }
    if (x11::AnyMouseButtonDown(window_.windowHandle())) {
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
    if (leftNormalState_) {
        // Back from maximized, minimized or full screen: as it was before.
        leftNormalState_ = false;
        refusedPutBacks_ = 0;
        if (window_.size() != normalSize_) {
            window_.resize(normalSize_);
        }
        const qreal ratio = window_.devicePixelRatio();
        const std::optional<QPoint> place = Place(QSize(DeviceLength(normalSize_.width(), ratio),
                                                        DeviceLength(normalSize_.height(), ratio)));
        if (place && !IsAt(*place, true)) {
            MoveTo(*place);
        }
        return;
    }
    if (window_.size() != normalSize_) {
        const bool resizedByUser = !HasAskedSize();
        normalSize_ = window_.size();
        if (resizedByUser) {
            return; // a resize is no move
        }
    }
    const std::optional<QPoint> place = Place(DeviceClientSize(true));
    if (place && !IsAt(*place, true)) {
        PutBack(*place);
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
    MoveTo(place);
}

} // namespace rental::windows
