#pragma once

// One counter per desktop session: the day's totals live only in the running program, so a
// second start must not open a second, independent counter. The program takes its
// application ID as a unique name on the D-Bus session bus and serves the desktop's
// org.freedesktop.Application interface there; a later start (a double click in the menu, a
// launcher using the desktop file's D-Bus activation) finds the name taken and asks the
// running counter to come forward instead. Without a session bus every start is a counter of
// its own, as before.
//
//   second start:  the name is taken -> Activate(platform data) on the bus -> ends with 0
//   running one:   Activate -> the activation handler, which the windows give (they
//                  bring the right one forward, see activation.h)

#include "windows/desktop/launch_token.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace rental::windows {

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
    // org.freedesktop.Application, which any client of the session bus may call: a token in
    // the platform data is taken only within LaunchTokenLimit.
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
