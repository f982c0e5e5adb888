#pragma once

// One counter per desktop session: the day's totals live only in the running program, so a
// later start hands over to it over D-Bus instead of opening a second counter
// (docs/desktops.md). Without a session bus every start is a counter of its own.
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
    const Start start_;
    std::function<void(const LaunchToken&)> activate_;
};

} // namespace rental::windows
