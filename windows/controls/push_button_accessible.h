#pragma once

// What screen readers get of a push button, as Qt's own interface gives it, but a Press is
// answered at once and the button pressed by the event loop after the call: Qt 6.4's presses
// inside the call, whose paint kept the answer back for seconds on a busy machine.

#include <QAccessibleWidget>

class QPushButton;

namespace rental::windows {

class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QPushButton* button);

    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QPushButton* button() const;
};

/// The caption as it reads: each "&&" one '&', any other '&' (an access key's mark) dropped.
QString CaptionWithoutAccessKey(const QString& caption);

} // namespace rental::windows
