#include "windows/desktop/single_counter.h"

#include "windows/desktop/x11_window.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGlobal>

namespace rental::windows {

namespace {

const QString ApplicationInterface = QStringLiteral("org.freedesktop.Application");
const QString StartupIdKey = QStringLiteral("desktop-startup-id");
const QString ActivationTokenKey = QStringLiteral("activation-token");

// A running counter answers at once; one that does not within this time is taken for hung,
// and this start becomes a counter of its own rather than leave the clerk with none.
constexpr int HandOverMilliseconds = 5000;

} // namespace

LaunchToken LaunchToken::FromEnvironment() {
    return {qgetenv("DESKTOP_STARTUP_ID"), qgetenv("XDG_ACTIVATION_TOKEN")};
}

LaunchToken LaunchToken::FromPlatformData(const QVariantMap& platformData) {
    return {platformData.value(StartupIdKey).toString().toUtf8(),
            platformData.value(ActivationTokenKey).toString().toUtf8()};
}

QVariantMap LaunchToken::PlatformData() const {
    QVariantMap data;
    if (!startupId.isEmpty()) {
        data.insert(StartupIdKey, QString::fromUtf8(startupId));
    }
    if (!activationToken.isEmpty()) {
        data.insert(ActivationTokenKey, QString::fromUtf8(activationToken));
    }
    return data;
}

void BringForward(QWidget& window, const LaunchToken& launch) {
    if (window.isMinimized()) {
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    }
    window.show();
    window.raise();
    const QWindow* handle = window.windowHandle();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Qt would ask with the time of the last X event the program saw, older than the
        // user's last action elsewhere: focus-stealing prevention would refuse it.
        auto userTime = x11::UserTimeOfStartupId(launch.startupId);
        if (!userTime) {
            userTime = x11::ServerTime(handle);
        }
        const bool asked = userTime && x11::RequestActivation(handle, *userTime);
        x11::EndStartupNotification(handle, launch.startupId);
        if (asked) {
            return;
        }
    } else if (!launch.activationToken.isEmpty()) {
        // Qt's Wayland backend presents this token with the next activation.
        qputenv("XDG_ACTIVATION_TOKEN", launch.activationToken);
    }
    window.activateWindow();
}

SingleCounter::SingleCounter(const QString& applicationId, const LaunchToken& launch)
    : start_(Claim(applicationId, launch)) {}

QString SingleCounter::ObjectPath(const QString& applicationId) {
    return QLatin1Char('/') + QString(applicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
}

SingleCounter::Start SingleCounter::Claim(const QString& applicationId, const LaunchToken& launch) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Start::Alone;
    }
    // The object comes first, so that no call can find the name without it.
    const QString path = ObjectPath(applicationId);
    bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots);
    if (bus.registerService(applicationId)) {
        return Start::First;
    }
    bus.unregisterObject(path);

    QDBusMessage activate =
        QDBusMessage::createMethodCall(applicationId, path, ApplicationInterface, "Activate");
    activate << launch.PlatformData();
    const QDBusMessage reply = bus.call(activate, QDBus::Block, HandOverMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return Start::HandedOver;
    }
    qWarning("The running counter did not answer (%s); this one starts on its own.",
             qPrintable(reply.errorMessage()));
    return Start::Alone;
}

void SingleCounter::SetActivationHandler(std::function<void(const LaunchToken&)> handler) {
    activate_ = std::move(handler);
}

void SingleCounter::Activate(const QVariantMap& platformData) {
    if (activate_) {
        activate_(LaunchToken::FromPlatformData(platformData));
    }
}

void SingleCounter::Open(const QStringList& /*uris*/, const QVariantMap& /*platformData*/) {
    sendErrorReply(QDBusError::NotSupported, QStringLiteral("The counter opens no files."));
}

void SingleCounter::ActivateAction(const QString& actionName, const QVariantList& /*parameter*/,
                                   const QVariantMap& /*platformData*/) {
    sendErrorReply(QDBusError::InvalidArgs,
                   QStringLiteral("The counter has no action named \"%1\".").arg(actionName));
}

} // namespace rental::windows
