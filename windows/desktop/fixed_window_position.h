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
// frame included, to fit into the screen's available area; where it fits, it stands. Frame
// extents announced that cannot be a frame on the screen (another client wrote them) count as
// none: the frame is then the window manager's frame window around the window.

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWidget;
class QWindow;

namespace rental::windows {

/// The position nearest to wanted where a window of frameSize lies inside available; the
/// top-left corner of available when the window is larger than it.
QPoint FittedPosition(QPoint wanted, QSize frameSize, const QRect& available);

class FixedWindowPosition : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// Watches the window (which owns this object) and keeps it at the opening position, in
    /// pixels, fitted to its screen; the window's present size is its opening size.
    FixedWindowPosition(QWidget& window, QPoint opening);

    /// Tells the window manager that the window must not be moved; true when the hint was
    /// written (only on X11 and once the native window exists).
    bool ForbidMoving();

signals:
    /// The window's changes have settled and it is where it belongs: put back, or left where
    /// the user or the window manager put it.
    void Settled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    void WatchNativeWindow();
    void ForbidMovingNowAndLater();
    QPoint Place(const QMargins& frame) const;
    QPoint FramePosition(const QMargins& frame) const;
    void Settle();
    void HoldPlace();
    void PutBack(QPoint place, const QMargins& frame);

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
    const QPoint opening_;
    const QSize openingSize_;
    QSize normalSize_; // the client size in the normal state, as last settled
    bool leftNormalState_ = false;
    bool forbidPending_ = false;
    QTimer settleTimer_;
    QElapsedTimer sincePutBack_; // invalid until the first put-back
    int refusedPutBacks_ = 0;
};

} // namespace rental::windows
