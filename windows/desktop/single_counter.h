#pragma once

// One counter per desktop session: the day's totals live only in the running program, so a
// second start must not open a second, independent counter. The program takes its
// application ID as a unique name on the D-Bus session bus and serves the desktop's
// org.freedesktop.Application interface there; a later start (a double click in the menu, a
// launcher using the desktop file's D-Bus activation) finds the name taken and asks the
// running counter to come forward instead. Without a session bus every start is a counter of
// its own, as before.
//
//   second start:  ClaimOrHandOver -> Activate(platform data) on the bus -> ends with 0
//   running one:   Activate -> the activation handler -> BringForward(window, launch)

#include <QByteArray>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;

namespace rental::windows {

/// What a launcher gives a program to show that the user asked for it: an X11 startup
/// notification id, whose _TIME part is the moment of the user's action, or a Wayland
/// activation token. Window managers that prevent focus stealing bring a window forward
/// only with one of them.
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

/// Makes the window the active one, shown and in front, as the user asked through the
/// launch token (where the token has no time of the user's action, the present time stands
/// in for it: an activation is always the user's request).
void BringForward(QWidget& window, const LaunchToken& launch);

class SingleCounter : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    enum class Start {
        First,      ///< this program holds the name: it is the session's counter
        HandedOver, ///< another counter runs and came forward: this start ends here
        Alone,      ///< no session bus (or no answer on it): a counter of its own
    };

    /// Claims applicationId on the session bus, or hands this start over to the counter that
    /// holds it, passing on the launch token.
    SingleCounter(const QString& applicationId, const LaunchToken& launch);

    /// How this start turned out.
    Start start() const { return start_; }

    /// What an activation does in the session's counter.
    void SetActivationHandler(std::function<void(const LaunchToken&)> handler);

    /// The object path of an application ID: "/" and its dots as slashes.
    static QString ObjectPath(const QString& applicationId);

public slots:
    // org.freedesktop.Application
    Q_SCRIPTABLE void Activate(const QVariantMap& platformData);
    Q_SCRIPTABLE void Open(const QStringList& uris, const QVariantMap& platformData);
    Q_SCRIPTABLE void ActivateAction(const QString& actionName, const QVariantList& parameter,
                                     const QVariantMap& platformData);

private:
    Start Claim(const QString& applicationId, const LaunchToken& launch);

    Start start_;
    std::function<void(const LaunchToken&)> activate_;
};

} // namespace rental::windows
