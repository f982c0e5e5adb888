#include "windows/desktop/launch_token.h"

#include <QString>
#include <QtGlobal>

namespace rental::windows {

namespace {

const QString StartupIdKey = QStringLiteral("desktop-startup-id");
const QString ActivationTokenKey = QStringLiteral("activation-token");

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

std::optional<std::uint32_t> UserTimeOfStartupId(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t time = startupId.mid(at + 5).toUInt(&ok);
    return ok ? std::optional(time) : std::nullopt;
}

} // namespace rental::windows
