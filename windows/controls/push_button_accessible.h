#pragma once

// Lets screen readers press a push button and get their answer at once. Qt 6.4's own
// interface presses inside the accessibility call: its Press paints the button pressed before
// the call returns, and that paint may first have to load fonts again, which took seconds on
// a busy machine, longer than screen readers and other tools wait for an answer ("Did not
// receive a reply"). Here the press is queued: the call returns, its answer leaves, and the
// event loop presses the button as a click of the mouse would (pressed, released, clicked).
//
// Otherwise the button reads as Qt's does: a push button named by its caption (without its
// access-key ampersand), pressed while down, the default button where it is one, with a
// Press action while enabled and the widget's own actions (SetFocus).

#include <QAccessibleWidget>

class QPushButton;

namespace rental::windows {

class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QPushButton* button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;

    // Action
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPushButton* button() const;
};

/// The caption as it reads: each "&&" one '&', any other '&' (an access key's mark) dropped.
QString CaptionWithoutAccessKey(const QString& caption);

} // namespace rental::windows
