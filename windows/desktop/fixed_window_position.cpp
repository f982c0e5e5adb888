#include "windows/desktop/fixed_window_position.h"

#include "windows/desktop/x11_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMargins>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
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

// The frame the window manager draws around the window, in Qt's pixels: as it announces it
// (Qt reads it only when the window is configured, and window managers may announce it later
// than that), else as Qt found it. Where the announced frame cannot be one on the screen
// (another client wrote it), Qt has read that one too (2^32-1 as -1): then the frame is found
// in the window tree, as where none is announced. Nothing where no frame is known.
std::optional<QMargins> FrameMargins(const QWidget& window) {
    if (const auto announced = x11::FrameExtents(window.windowHandle())) {
        return announced;
    }
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QScreen* screen = window.screen();
    if (screen == nullptr || x11::FrameFitsScreen(margins, screen->geometry().size())) {
        return margins;
    }
    return x11::FrameInWindowTree(window.windowHandle());
}

// Moves the window so that its frame's top-left corner is at place. The window's own position
// is given, not the frame's, so that Qt's idea of the frame (a misread announcement) plays no
// part.
void MoveFrameTo(QWidget& window, QPoint place, const QMargins& frame) {
    window.setGeometry(QRect(place + QPoint(frame.left(), frame.top()), window.size()));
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
    if (eventType == "xcb_generic_event_t" && watchedHandle_ != nullptr &&
        x11::IsFrameExtentsChange(watchedHandle_, message)) {
        settleTimer_.start(); // a new frame: the window may no longer fit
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
            if (const auto frame = FrameMargins(window_);
                frame && InNormalState(window_) && FramePosition(*frame) != Place(*frame)) {
                MoveFrameTo(window_, Place(*frame), *frame);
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

QPoint FixedWindowPosition::Place(const QMargins& frame) const {
    const QScreen* screen = window_.screen();
    if (screen == nullptr) {
        return opening_;
    }
    const QSize frameSize = openingSize_.grownBy(frame);
    return FittedPosition(opening_, frameSize, screen->availableGeometry());
}

QPoint FixedWindowPosition::FramePosition(const QMargins& frame) const {
    return window_.geometry().topLeft() - QPoint(frame.left(), frame.top());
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
    const auto frame = FrameMargins(window_);
    if (leftNormalState_) {
        // Back from maximized, minimized or full screen: as it was before.
        leftNormalState_ = false;
        refusedPutBacks_ = 0;
        if (window_.size() != normalSize_) {
            window_.resize(normalSize_);
        }
        if (frame && FramePosition(*frame) != Place(*frame)) {
            MoveFrameTo(window_, Place(*frame), *frame);
        }
        return;
    }
    if (window_.size() != normalSize_) {
        normalSize_ = window_.size(); // resized by the user: a resize is no move
        return;
    }
    if (frame && FramePosition(*frame) != Place(*frame)) {
        PutBack(Place(*frame), *frame);
    }
}

void FixedWindowPosition::PutBack(QPoint place, const QMargins& frame) {
    if (sincePutBack_.isValid() && sincePutBack_.elapsed() < RefusalMilliseconds) {
        ++refusedPutBacks_; // moved away again right after the last put-back
    } else {
        refusedPutBacks_ = 0;
    }
    if (refusedPutBacks_ >= MostRefusedPutBacks) {
        return;
    }
    sincePutBack_.start();
    MoveFrameTo(window_, place, frame);
}

} // namespace rental::windows
