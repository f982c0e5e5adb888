#pragma once

// What a launcher gives a program to show that the user asked for it, read from this
// start's environment or from the platform data of an org.freedesktop.Application call.

#include <QByteArray>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace rental::windows {

/// An X11 startup notification id, whose _TIME part is the moment of the user's action, or
/// a Wayland activation token. Window managers that prevent focus stealing bring a window
/// forward only with one of them.
struct LaunchToken {
    QByteArray startupId;       ///< DESKTOP_STARTUP_ID; "desktop-startup-id" on the bus
    QByteArray activationToken; ///< XDG_ACTIVATION_TOKEN; "activation-token" on the bus

    /// The launcher's token of this start; read it before the QApplication exists, which
    /// takes both from the environment.
    static LaunchToken FromEnvironment();
    /// The token in the platform data of an org.freedesktop.Application call.
    static LaunchToken FromPlatformData(const QVariantMap& platformData);
    QVariantMap PlatformData() const;
};

/// The user's time carried in a startup notification id ("..._TIME<time>"), if any.
std::optional<std::uint32_t> UserTimeOfStartupId(const QByteArray& startupId);

} // namespace rental::windows
