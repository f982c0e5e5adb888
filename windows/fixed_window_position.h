#pragma once

// Keeps a top-level window where the program placed it. On X11 the window manager is told
// through _MOTIF_WM_HINTS that the window may be resized, minimized, maximized and closed,
// but not moved. Qt's xcb backend writes that property itself, with moving allowed, when
// it creates the native window and whenever the window flags change, so the hint is
// written again after each of those and before every show. Where a window manager moves
// the window anyway, the window is put back, but only in the normal state.

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

class FixedWindowPosition : public QObject {
    Q_OBJECT

public:
    /// Watches the window (which owns this object) and keeps it at home, in pixels.
    FixedWindowPosition(QWidget& window, QPoint home);

    /// Tells the window manager that the window must not be moved; true when the hint was
    /// written (only on X11 and once the native window exists).
    bool ForbidMoving();

    QPoint Home() const { return home_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void WatchNativeWindow();
    void ForbidMovingNowAndLater();
    void PutBack();

    QWidget& window_;
    QPointer<QWindow> watchedHandle_;
    QPoint home_;
    bool putBackPending_ = false;
    bool forbidPending_ = false;
    int refusedPutBacks_ = 0;
};
