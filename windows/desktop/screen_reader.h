#pragma once

// Has screen readers speak a message that no change on screen announces by itself (Orca
// ignores name changes of labels): as Qt's own announcement from Qt 6.8 on, and on Qt 6.4 as a
// description change that Orca 43 speaks (docs/accessibility.md says why and how).

#include <QObject>
#include <QString>

class QWidget;

namespace rental::windows {

/// Keeps other toolkits' accessibility bridges out (GTK's, which Qt's GTK platform theme
/// loads), so that screen readers find the counter once; call it before the QApplication exists.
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
