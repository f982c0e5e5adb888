#pragma once

// Keeps a top-level window where the program placed it.
//
// On X11 the window manager is told through _MOTIF_WM_HINTS that the window may be resized,
// minimized, maximized and closed, but not moved. Qt's xcb backend writes that property
// itself, with moving allowed, when it creates the native window and whenever the window
// flags change, so the hint is written again after each of those and before every show.
//
// Not every window manager honours the hint (KWin ignores it for windows that carry a
// window type, as Qt's do), so a moved window is also put back, but only once the move has
// ended: every move, resize or state change restarts a short settle timer, and while a
// mouse button is held the move is still going on. When it has settled:
//   - in a maximized, minimized or full-screen state nothing is done;
//   - back in the normal state from one of those, the window returns to its place and to
//     the size it had before;
//   - a window the user resized keeps its new size and position;
//   - a window that was only moved goes back to its place. When the window manager undoes
//     a put-back right away, that counts as refused, and after a few refusals in a row the
//     window is left where the window manager wants it, so the two never fight.
//
// The place is the opening position, moved just as far as needed for the whole window,
// frame included, to fit into the screen's available area; where it fits, it stands. It is
// counted in device pixels (frame_fit.h). Frame extents announced that cannot be a frame on
// the screen (another client wrote them) count as none: the frame is then the window manager's
// frame window around the window. Where even the whole screen cannot hold the window,
// the program lays it out smaller: ClientRoom() says how large its client area may be, and
// RoomChanged() when that may have changed (the screen became known at show, the window
// manager announced its frame, the panels or the screen changed).

#include "windows/desktop/frame_fit.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <optional>

class QScreen;
class QWidget;
class QWindow;

namespace rental::windows {

class FixedWindowPosition : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// Watches the window (which owns this object) and keeps it at the opening position of its
    /// frame, in logical pixels, fitted to its screen; the window's present size is its own.
    FixedWindowPosition(QWidget& window, QPoint opening);

    /// Tells the window manager that the window must not be moved; true when the hint was
    /// written (only on X11 and once the native window exists).
    bool ForbidMoving();

    /// The largest client size, in logical pixels, at which the whole frame fits the available
    /// area of the window's screen; empty where the screen is unknown. Before the window
    /// manager announces this window's frame, the frame of the program's last window counts.
    QSize ClientRoom() const;

    /// The program laid the window out at this client size: its size from now on, as the
    /// window manager gives it (which may round it to Qt's resize steps), never a resize by
    /// the user.
    void SetClientSize(QSize size);

signals:
    /// The window's changes have settled and it is where it belongs: put back, or left where
    /// the user or the window manager put it.
    void Settled();

    /// ClientRoom() may have changed: the window is about to be shown on its screen, the
    /// window manager announced its frame, or the screen or its panels changed.
    void RoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void WatchNativeWindow();
    void WatchScreen(QScreen* screen);
    void ScreenOrFrameChanged();
    void ForbidMovingNowAndLater();
    /// The window's screen in device pixels, with its frame; nothing without a screen or
    /// without a frame to go by.
    std::optional<DeviceFrame> Screen() const;
    /// The client area's size in device pixels: as the X server has it once mapped.
    QSize DeviceClientSize(bool mapped) const;
    /// The logical position of the client area's top-left corner where the window belongs;
    /// nothing where that cannot be known.
    std::optional<QPoint> Place(QSize deviceClientSize) const;
    bool IsAt(QPoint place, bool mapped) const;
    /// Whether the window has the size the program asked for, as the window manager rounds it.
    bool HasAskedSize() const;
    void MoveTo(QPoint place);
    void Settle();
    void HoldPlace();
    void PutBack(QPoint place);

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
    QPointer<QScreen> watchedScreen_;
    QMetaObject::Connection screenAreaWatch_;
    const QPoint opening_;
    QSize askedSize_;  // the client size the program laid the window out at
    QSize normalSize_; // the client size in the normal state, as last settled
    bool frameChangePending_ = false;
    bool leftNormalState_ = false;
    bool forbidPending_ = false;
    QTimer settleTimer_;
    QElapsedTimer sincePutBack_; // invalid until the first put-back
    int refusedPutBacks_ = 0;
};

} // namespace rental::windows
