#pragma once

// Keeps a top-level window where the program placed it: gathers what the desktop says of the
// window (PlacementFacts), lets placement.h decide, and applies the decision. On X11 the window
// manager is also told that the window may not be moved (_MOTIF_WM_HINTS), written again after
// Qt rewrites the property; where that is not honoured, a moved window is put back.

#include "windows/desktop/placement.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QTimer>

class QWidget;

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
    void Settle();
    void Apply(const Placement& placement);

    QWidget& window_;
    const QPointer<const QWidget> beside_;
    const QPoint opening_;
    PlacementMemory memory_;
    QTimer settleTimer_;      // a change has settled when it has run out
    QTimer roomChangedTimer_; // once Qt has finished with the event that announced a frame
    QTimer forbidAgainTimer_; // once Qt may have written its own hints again
    QElapsedTimer clock_;
};

} // namespace rental::windows
