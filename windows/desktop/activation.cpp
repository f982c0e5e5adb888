#include "windows/desktop/activation.h"

#include "windows/desktop/x11_connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>
#include <algorithm>
#include <cstring>
#include <optional>

namespace rental::windows {

namespace {

using x11::Target;
using x11::TargetOf;

// Asks the window manager to make the window the active one, as an application asks on the
// user's behalf (_NET_ACTIVE_WINDOW); userTime is when the user asked, which window managers
// with focus-stealing prevention compare with the user's last action elsewhere.
void RequestActivation(const Target& target, std::uint32_t userTime) {
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = target.window;
    request.type = target.atoms.activeWindow;
    request.data.data32[0] = 1; // the source: an application
    request.data.data32[1] = userTime;
    xcb_send_event(target.connection, 0, target.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&request));
    xcb_flush(target.connection);
}

// Ends the launch feedback (a busy cursor, a bouncing icon) that a launcher started for this
// startup notification id.
void EndStartupNotification(const Target& target, const QByteArray& startupId) {
    // An id beyond the limit is no launcher's: nothing ends for it, and it would take a
    // client message per 20 bytes.
    if (startupId.isEmpty() || startupId.size() > LaunchTokenLimit) {
        return;
    }
    // The startup-notification protocol: the message as a quoted string with its terminating
    // nul, in client messages of 20 bytes to the root window, the first of type ..._BEGIN.
    QByteArray message =
        "remove: ID=\"" + QByteArray(startupId).replace('\\', "\\\\").replace('"', "\\\"") + '"';
    message += '\0';
    for (qsizetype at = 0; at < message.size(); at += 20) {
        xcb_client_message_event_t chunk{};
        chunk.response_type = XCB_CLIENT_MESSAGE;
        chunk.format = 8;
        chunk.window = target.window;
        chunk.type = at == 0 ? target.atoms.startupInfoBegin : target.atoms.startupInfo;
        std::memcpy(chunk.data.data8, message.constData() + at,
                    static_cast<std::size_t>(std::min<qsizetype>(20, message.size() - at)));
        xcb_send_event(target.connection, 0, target.root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&chunk));
    }
    xcb_flush(target.connection);
}

// Asks for activation at the X server's present time, which the next change of a property of
// the window carries: the change is made on Qt's connection, and its event is taken as Qt
// delivers it, so that nothing waits for the server.
class ActivationAtServerTime : public QAbstractNativeEventFilter {
public:
    ActivationAtServerTime() { QCoreApplication::instance()->installNativeEventFilter(this); }

    /// Asks for activation at the server's time, then ends the startup notification.
    void Ask(const Target& target, const QByteArray& startupId) {
        // Replaced, not appended to: an append to a value of another type or format, which
        // any client may write, fails, and no activation would follow.
        xcb_change_property(target.connection, XCB_PROP_MODE_REPLACE, target.window,
                            target.atoms.timeStamp, XCB_ATOM_CARDINAL, 32, 0, nullptr);
        xcb_flush(target.connection);
        asked_.emplace(target);
        startupId_ = startupId;
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        const xcb_property_notify_event_t* change = x11::PropertyChange(eventType, message);
        if (!asked_ || change == nullptr || change->window != asked_->window ||
            change->atom != asked_->atoms.timeStamp || change->state != XCB_PROPERTY_NEW_VALUE) {
            return false;
        }
        const Target target = *asked_;
        asked_.reset();
        // Deleted first: once the request is seen, the property is gone.
        xcb_delete_property(target.connection, target.window, target.atoms.timeStamp);
        RequestActivation(target, change->time);
        EndStartupNotification(target, startupId_);
        return false;
    }

private:
    std::optional<Target> asked_; // the window whose property change is awaited
    QByteArray startupId_;        // the launcher's, ended once activation is asked for
};

} // namespace

void ShowInFront(QWidget& window) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
}

void BringForward(QWidget& window, const LaunchToken& launch) {
    ShowInFront(window);
    if (const auto target = TargetOf(window.windowHandle())) {
        // Qt would ask with the time of the last X event the program saw, older than the
        // user's last action elsewhere: focus-stealing prevention would refuse it. The
        // launcher's feedback ends once the request is out.
        if (const auto userTime = UserTimeOfStartupId(launch.startupId)) {
            RequestActivation(*target, *userTime);
            EndStartupNotification(*target, launch.startupId);
        } else {
            static ActivationAtServerTime atServerTime; // for the program's run
            atServerTime.Ask(*target, launch.startupId);
        }
        return;
    }
    if (!launch.activationToken.isEmpty() && launch.activationToken.size() <= LaunchTokenLimit) {
        // Qt 6.4's Wayland backend takes the token with the next activation from the
        // environment alone. Qt's threads read the environment through Qt, under the lock that
        // qputenv takes too.
        qputenv("XDG_ACTIVATION_TOKEN", launch.activationToken);
    }
    window.activateWindow();
}

} // namespace rental::windows
