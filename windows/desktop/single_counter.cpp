#include "windows/desktop/single_counter.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>

namespace rental::windows {

namespace {

using Start = SingleCounter::Start;

// A running counter answers at once; one that does not within this time is taken for hung,
// and this start becomes a counter of its own rather than leave the clerk with none.
constexpr int HandOverMilliseconds = 5000;

// Claims applicationId on the session bus for the counter's object, or hands this start over to
// the counter that holds it.
Start Claim(SingleCounter& counter, const QString& applicationId, const LaunchToken& launch) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        return Start::Alone;
    }
    // The object comes first, so that no call can find the name without it.
    const QString path = SingleCounter::ObjectPath(applicationId);
    bus.registerObject(path, &counter, QDBusConnection::ExportScriptableSlots);
    if (bus.registerService(applicationId)) {
        return Start::First;
    }
    bus.unregisterObject(path);

    QDBusMessage activate = QDBusMessage::createMethodCall(
        applicationId, path, "org.freedesktop.Application", "Activate");
    activate << launch.PlatformData();
    const QDBusMessage reply = bus.call(activate, QDBus::Block, HandOverMilliseconds);
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return Start::HandedOver;
    }
    qWarning("The running counter did not answer (%s); this one starts on its own.",
             qPrintable(reply.errorMessage()));
    return Start::Alone;
}

} // namespace

SingleCounter::SingleCounter(const QString& applicationId, const LaunchToken& launch)
    : start_(Claim(*this, applicationId, launch)) {}

QString SingleCounter::ObjectPath(const QString& applicationId) {
    return QLatin1Char('/') + QString(applicationId).replace(QLatin1Char('.'), QLatin1Char('/'));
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
