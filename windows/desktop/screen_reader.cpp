#include "windows/desktop/screen_reader.h"

#include <QAccessible>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QEvent>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace rental::windows {

void KeepOtherAccessibilityBridgesOut() {
    // GTK's bridge (at-spi2-atk) stays out where NO_AT_BRIDGE is 1; Qt's does not read it. No
    // thread runs yet, and the program starts no other.
    qputenv("NO_AT_BRIDGE", "1");
}

void AnnounceToScreenReaders(QWidget& focused, const QString& message) {
    if (!QAccessible::isActive()) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt's own announcement, which its bridge sends as an AT-SPI announcement.
    QAccessibleAnnouncementEvent announcement(&focused, message);
    QAccessible::updateAccessibility(&announcement);
#else
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&focused);
    const QDBusConnection bus(QStringLiteral("a11y")); // the connection of Qt 6.4's bridge
    if (accessible == nullptr || !bus.isConnected()) {
        return;
    }
    // Orca skips a description equal to the last it spoke for the object: every other
    // message ends with a full stop, which sounds the same.
    static bool withStop = false;
    withStop = !withStop;
    const QString spoken = withStop ? message + QLatin1Char('.') : message;

    // The bridge's object path of the accessible object ends with its unique id.
    QDBusMessage change = QDBusMessage::createSignal(
        QStringLiteral("/org/a11y/atspi/accessible/") +
            QString::number(QAccessible::uniqueId(accessible)),
        QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("PropertyChange"));
    change << QStringLiteral("accessible-description") << 0 << 0
           << QVariant::fromValue(QDBusVariant(spoken)) << QVariantMap();
    bus.send(change);
#endif
}

FocusAnnouncer::FocusAnnouncer(QWidget& speaker)
    : QObject(&speaker)
    , speaker_(speaker) {
    speaker.installEventFilter(this);
}

void FocusAnnouncer::Announce(const QString& message) {
    pending_ = message;
    if (speaker_.isActiveWindow() && speaker_.hasFocus()) {
        AnnouncePending();
    }
}

bool FocusAnnouncer::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &speaker_ && event->type() == QEvent::FocusIn && !pending_.isEmpty()) {
        AnnouncePending();
    }
    return QObject::eventFilter(watched, event);
}

void FocusAnnouncer::AnnouncePending() {
    // After the event loop's turn, so that screen readers have heard of the focus first and
    // speak the message as news of the focused widget.
    QTimer::singleShot(0, this, [this] {
        if (!pending_.isEmpty()) {
            AnnounceToScreenReaders(speaker_, pending_);
            pending_.clear();
        }
    });
}

} // namespace rental::windows
