#include "windows/desktop/fixed_window_position.h"

#include "windows/desktop/x11_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace rental::windows {

namespace {

// A move has ended when nothing changed for this long with no mouse button held.
constexpr int SettleMilliseconds = 200;

bool InNormalState(const QWidget& window) {
    return !(window.windowState() &
             (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// The screen's size in device pixels, which a frame must fit.
QSize DeviceScreenSize(const QWidget& window) {
    return DeviceSize(window.screen()->geometry().size(), window.devicePixelRatio());
}

// What the desktop says of a shown window's frame (see FrameSources), in device pixels.
FrameSources FrameSourcesOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    const QRect client = window.geometry();
    const QRect frame = window.frameGeometry();
    FrameSources sources;
    sources.announced = x11::FrameExtents(handle);
    sources.qt = QMarginsF(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom()) *
                 window.devicePixelRatio();
    sources.windowTree = [handle] { return x11::FrameInWindowTree(handle); };
    return sources;
}

// The frame another shown window of the program has announced.
std::optional<QMargins> FrameOfAnotherWindow(const QWidget& window) {
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        const auto frame = other != window.windowHandle() && other->isVisible()
                               ? x11::FrameExtents(other)
                               : std::nullopt;
        if (frame) {
            return frame;
        }
    }
    return std::nullopt;
}

// The whole frame of a shown window in the normal state, as the X server has it.
std::optional<QRect> DeviceFrameRect(const QWidget* window) {
    if (window == nullptr || !window->isVisible() || !InNormalState(*window) ||
        window->screen() == nullptr) {
        return std::nullopt;
    }
    const std::optional<QRect> client = x11::ClientGeometry(window->windowHandle());
    const std::optional<QMargins> frame =
        TrustedFrame(FrameSourcesOf(*window), DeviceScreenSize(*window));
    return client && frame ? std::optional(client->marginsAdded(*frame)) : std::nullopt;
}

// What the desktop says of the window now, before it is mapped or as mapped; nothing without a
// screen, or without a frame to go by.
std::optional<PlacementFacts> FactsOf(const QWidget& window, const QWidget* beside, bool mapped) {
    const QScreen* screen = window.screen();
    if (screen == nullptr) {
        return std::nullopt;
    }
    PlacementFacts facts;
    const QWindow* handle = window.windowHandle();
    DeviceFrame& device = facts.screen;
    device.ratio = handle != nullptr ? handle->devicePixelRatio() : screen->devicePixelRatio();
    device.origin = screen->geometry().topLeft();
    device.available = AvailableArea(x11::WorkArea(), QGuiApplication::screens().size() > 1,
                                     screen->geometry(), screen->availableGeometry(), device.ratio);

    FrameSources frameSources = FrameSourcesOf(window);
    frameSources.anotherWindow = [&window] { return FrameOfAnotherWindow(window); };
    const std::optional<QMargins> frame = TrustedFrame(frameSources, DeviceScreenSize(window));
    if (!frame) {
        return std::nullopt; // no frame to go by: the window stays where it is
    }
    device.frame = *frame;
    facts.beside = DeviceFrameRect(beside);
    facts.logicalCorner = window.geometry().topLeft();
    facts.logicalSize = window.size();
    facts.clientSize = DeviceSize(facts.logicalSize, device.ratio);
    if (mapped) {
        if (const std::optional<QRect> client = x11::ClientGeometry(handle)) {
            facts.clientSize = client->size();
            facts.deviceCorner = client->topLeft();
        }
        facts.buttonHeld = x11::AnyMouseButtonDown(handle);
    }
    facts.normalState = InNormalState(window);
    return facts;
}

} // namespace

FixedWindowPosition::FixedWindowPosition(QWidget& window, QPoint opening, const QWidget* beside)
    : QObject(&window)
    , window_(window)
    , beside_(beside)
    , opening_(opening) {
    memory_.askedSize = window.size();
    memory_.normalSize = window.size();
    clock_.start();
    settleTimer_.setSingleShot(true);
    settleTimer_.setInterval(SettleMilliseconds);
    connect(&settleTimer_, &QTimer::timeout, this, &FixedWindowPosition::Settle);
    // Zero-time timers run once Qt has finished with the events that started them, however
    // many did.
    roomChangedTimer_.setSingleShot(true);
    connect(&roomChangedTimer_, &QTimer::timeout, this, &FixedWindowPosition::ScreenOrFrameChanged);
    forbidAgainTimer_.setSingleShot(true);
    connect(&forbidAgainTimer_, &QTimer::timeout, this,
            [this] { x11::ForbidMoving(window_.windowHandle()); });
    window.installEventFilter(this);
    WatchNativeWindow();
    // The panels of any screen may change the room: the window's own, or one it moves to.
    const auto watch = [this](const QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this,
                &FixedWindowPosition::ScreenOrFrameChanged);
    };
    for (const QScreen* screen : QGuiApplication::screens()) {
        watch(screen);
    }
    connect(qGuiApp, &QGuiApplication::screenAdded, this, watch);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool FixedWindowPosition::nativeEventFilter(const QByteArray& eventType, void* message,
                                            qintptr* /*result*/) {
    if (x11::IsFrameExtentsChange(window_.windowHandle(), eventType, message)) {
        roomChangedTimer_.start(); // not in the middle of Qt's dispatch
    }
    return false;
}

void FixedWindowPosition::ScreenOrFrameChanged() {
    emit RoomChanged();   // the window may have to be laid out anew
    settleTimer_.start(); // and may no longer fit where it is
}

void FixedWindowPosition::WatchNativeWindow() {
    // Qt may replace the native window (after flag changes) without the widget's winId()
    // noticing; the QWindow always knows the current one and reports its creation. Watched
    // once: a filter installed again only moves first.
    if (QWindow* handle = window_.windowHandle()) {
        handle->installEventFilter(this);
        connect(handle, &QWindow::screenChanged, this, &FixedWindowPosition::ScreenOrFrameChanged,
                Qt::UniqueConnection);
    }
}

bool FixedWindowPosition::eventFilter(QObject* watched, QEvent* event) {
    const auto forbidMoving = [this] {
        x11::ForbidMoving(window_.windowHandle());
        // Showing a recreated window can rewrite Qt's hints once more after this event;
        // window managers also read the property when it changes on a mapped window.
        forbidAgainTimer_.start();
    };
    if (watched == window_.windowHandle()) {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceCreated) {
            // Sent after Qt wrote its own hints on the new native window, before it is shown.
            forbidMoving();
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
            forbidMoving();
            break;
        case QEvent::Show: // sent before the window is mapped
            WatchNativeWindow();
            forbidMoving();
            // Its screen is settled now: laid out for it first, then placed on it.
            emit RoomChanged();
            if (const std::optional<PlacementFacts> facts = FactsOf(window_, beside_, false)) {
                Apply(PlaceOnShow(*facts, memory_, opening_));
            }
            break;
        case QEvent::WindowStateChange:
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

QSize FixedWindowPosition::ClientRoom() const {
    const std::optional<PlacementFacts> facts = FactsOf(window_, beside_, false);
    return facts ? windows::ClientRoom(*facts) : QSize();
}

void FixedWindowPosition::SetClientSize(QSize size) {
    Apply(PlaceOnLayout(memory_, size, window_.size(), InNormalState(window_)));
}

void FixedWindowPosition::Settle() {
    const std::optional<PlacementFacts> facts =
        window_.isVisible() ? FactsOf(window_, beside_, true) : std::nullopt;
    if (!facts) {
        return;
    }
    const Placement placement = PlaceOnSettle(*facts, memory_, opening_, clock_.elapsed());
    if (placement.waitForDrag) {
        settleTimer_.start(); // still dragging: wait for the end of the move
    }
    Apply(placement);
}

void FixedWindowPosition::Apply(const Placement& placement) {
    memory_ = placement.memory;
    if (placement.resizeTo) {
        window_.resize(*placement.resizeTo);
    }
    if (placement.moveTo) {
        // The client area's corner, not the frame's: Qt would add its own idea of the frame,
        // which it learns only after mapping and rounds to logical pixels.
        window_.setGeometry(QRect(*placement.moveTo, window_.size()));
    }
}

} // namespace rental::windows
