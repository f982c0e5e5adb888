#include "windows/desktop/screen_reader.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>
#include <QWidget>

namespace rental::windows {

namespace {

// The names Qt 6.4's AT-SPI bridge uses: its bus connection, and the object path of an
// accessible object, which ends with the object's unique id.
const QString BridgeConnection = QStringLiteral("a11y");
const QString ObjectPathPrefix = QStringLiteral("/org/a11y/atspi/accessible/");

} // namespace

void AnnounceToScreenReaders(QWidget& focused, const QString& message) {
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&focused);
    const QDBusConnection bus(BridgeConnection);
    if (accessible == nullptr || !bus.isConnected()) {
        return;
    }
    // Orca skips a description equal to the last it spoke for the object: every other
    // message ends with a full stop, which sounds the same.
    static bool withStop = false;
    withStop = !withStop;
    const QString spoken = withStop ? message + QLatin1Char('.') : message;

    QDBusMessage change = QDBusMessage::createSignal(
        ObjectPathPrefix + QString::number(QAccessible::uniqueId(accessible)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    change << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(spoken)) << QVariantMap();
    bus.send(change);
}

} // namespace rental::windows
