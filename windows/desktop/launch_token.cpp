#include "windows/desktop/launch_token.h"

#include <QString>

namespace rental::windows {

namespace {

const QString StartupIdKey = QStringLiteral("desktop-startup-id");
const QString ActivationTokenKey = QStringLiteral("activation-token");

// The variable's value where it is short enough for a token; one that is too long is taken
// out of the environment, where Qt's platform backends would find it.
QByteArray TakeTokenVariable(const char* name) {
    QByteArray value = qgetenv(name);
    if (value.size() > LaunchTokenLimit) {
        qunsetenv(name);
        return {};
    }
    return value;
}

QByteArray TokenOf(const QVariant& value) {
    const QString text = value.toString();
    if (text.size() > LaunchTokenLimit) {
        return {}; // too long in any encoding: not converted at all
    }
    QByteArray token = text.toUtf8();
    return token.size() > LaunchTokenLimit ? QByteArray() : token;
}

} // namespace

LaunchToken LaunchToken::FromEnvironment() {
    return {TakeTokenVariable("DESKTOP_STARTUP_ID"), TakeTokenVariable("XDG_ACTIVATION_TOKEN")};
}

LaunchToken LaunchToken::FromPlatformData(const QVariantMap& platformData) {
    return {TokenOf(platformData.value(StartupIdKey)),
            TokenOf(platformData.value(ActivationTokenKey))};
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
    if (startupId.size() > LaunchTokenLimit) {
        return std::nullopt;
    }
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) {
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t time = startupId.mid(at + 5).toUInt(&ok);
    // 0 is CurrentTime, which says that the launcher knew no time.
    return ok && time != 0 ? std::optional(time) : std::nullopt;
}

} // namespace rental::windows
