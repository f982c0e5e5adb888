#pragma once

#include <QByteArray>
#include <QVariantMap>
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace rental::windows {

/// The longest startup id or activation token taken from a launcher, in bytes. A launcher's
/// is a few dozen bytes; a longer one is no launcher's, and would go on to the X server as
/// one client message per 20 bytes of it (or to the compositor in one Wayland message).
constexpr qsizetype LaunchTokenLimit = 1024;

/// An X11 startup notification id, whose _TIME part is the moment of the user's action, or
/// a Wayland activation token. Window managers that prevent focus stealing bring a window
/// forward only with one of them. Either is empty where the launcher gave none, and where
/// it gave one longer than LaunchTokenLimit.
struct LaunchToken {
    QByteArray startupId;       ///< DESKTOP_STARTUP_ID; "desktop-startup-id" on the bus
    QByteArray activationToken; ///< XDG_ACTIVATION_TOKEN; "activation-token" on the bus

    /// The launcher's token of this start; read it before the QApplication exists, which
    /// takes both from the environment. One that is too long is also removed from the
    /// environment, so that Qt does not send it on either.
    static LaunchToken FromEnvironment();
    /// The token in, or as, the platform data of an org.freedesktop.Application call.
    static LaunchToken FromPlatformData(const QVariantMap& platformData);
    QVariantMap PlatformData() const;
};

/// The user's time carried in a startup notification id ("..._TIME<time>"), if any. _TIME0
/// carries none (the window-manager protocols' "no time"), and neither does an id longer
/// than LaunchTokenLimit.
std::optional<std::uint32_t> UserTimeOfStartupId(const QByteArray& startupId);

} // namespace rental::windows
