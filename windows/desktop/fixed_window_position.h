#pragma once

// Keeps a top-level window where the program placed it: gathers what the desktop says of the
// window (PlacementFacts), lets placement.h decide, and applies the decision. On X11 the
// window manager is also told through _MOTIF_WM_HINTS that the window may not be moved; Qt's
// xcb backend writes that property itself, moving allowed, when it creates the native window
// and whenever the flags change, so the hint is written again after each of those. Not every
// window manager honours it (KWin 5.27 ignores it for windows with a window type, as Qt's
// are), so a moved window is also put back once its changes have settled. Where even the
// whole screen cannot hold the window, it is laid out smaller: ClientRoom() says how large its
// client area may be, and RoomChanged() when that may have changed.

#include "windows/desktop/placement.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <optional>

class QWidget;
class QWindow;

namespace rental::windows {

class FixedWindowPosition : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// Watches the window (which owns this object) and keeps it at the opening position of its
    /// frame, in logical pixels, fitted to its screen, and beside the other window where one is
    /// given; the window's present size is its own.
    FixedWindowPosition(QWidget& window, QPoint opening, const QWidget* beside = nullptr);

    /// The largest client size, in logical pixels, at which the whole frame fits the area its
    /// screen leaves the window; empty where the screen is unknown.
    QSize ClientRoom() const;

    /// The program laid the window out at this client size: its size from now on, as the
    /// window manager gives it (which may round it to Qt's resize steps), never a resize by
    /// the user.
    void SetClientSize(QSize size);

signals:
    /// ClientRoom() may have changed: the window is about to be shown on its screen, the
    /// window manager announced its frame, or the screen or its panels changed.
    void RoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void WatchNativeWindow();
    void ScreenOrFrameChanged();
    /// What the desktop says of the window now, before it is mapped or as mapped; nothing
    /// without a screen, or without a frame to go by.
    std::optional<PlacementFacts> Facts(bool mapped) const;
    void Settle();
    void Apply(const Placement& placement);

    QWidget& window_;
    const QPointer<const QWidget> beside_;
    const QPoint opening_;
    QPointer<QWindow> watchedHandle_;
    PlacementMemory memory_;
    QTimer settleTimer_;      // a change has settled when it has run out
    QTimer roomChangedTimer_; // once Qt has finished with the event that announced a frame
    QTimer forbidAgainTimer_; // once Qt may have written its own hints again
    QElapsedTimer clock_;
};

} // namespace rental::windows
