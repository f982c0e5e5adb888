#pragma once

// Has screen readers speak a message that no change on screen announces by itself, such as
// the figures a Calculate wrote into labels (Orca ignores name changes of labels).
//
// Qt 6.8 and later send it as Qt's own announcement (QAccessibleAnnouncementEvent), which
// Orca 48 speaks. Qt 6.4 has no announcement event, and a description change through Qt
// carries the object instead of the new text, which Orca 43 cannot speak. So there the
// message goes out as what Orca speaks for the object that has the focus: a change of its
// description whose data is the message, sent on the connection to the accessibility bus that
// Qt's bridge uses. The object's description itself stays as it is. The words of each message
// are forms/announcements.h's.

#include <QObject>
#include <QString>

class QWidget;

namespace rental::windows {

/// Keeps the accessibility bridge of any other toolkit out of the program, so that screen
/// readers find the counter once, as Qt's bridge registers it: Qt's GTK platform theme, which
/// Qt's packages recommend and GNOME sessions choose, loads GTK, whose bridge would register
/// the process a second time, an empty twin. Call it before the QApplication exists.
void KeepOtherAccessibilityBridgesOut();

/// Has screen readers speak the message as news from the focused widget; nothing when no
/// screen reader listens. A message equal to the last one is still spoken.
void AnnounceToScreenReaders(QWidget& focused, const QString& message);

/// Has screen readers speak messages from one widget once it has the focus in the active
/// window, after they have heard of the focus: at once where it has it, otherwise as soon as
/// it gets it. A later message replaces one not yet spoken. Owned by the widget.
class FocusAnnouncer : public QObject {
    Q_OBJECT

public:
    explicit FocusAnnouncer(QWidget& speaker);

    /// Speaks the message from the widget now, or once it has the focus in the active window.
    void Announce(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AnnouncePending();

    QWidget& speaker_;
    QString pending_;
};

} // namespace rental::windows
