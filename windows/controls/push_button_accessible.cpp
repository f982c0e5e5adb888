#include "windows/controls/push_button_accessible.h"

#include <QKeySequence>
#include <QMetaObject>
#include <QPushButton>

namespace rental::windows {

QString CaptionWithoutAccessKey(const QString& caption) {
    // Each '&' goes and the character after it stays: "&&" reads '&', "&x" reads 'x'.
    QString read = caption;
    for (qsizetype at = read.indexOf(u'&'); at >= 0; at = read.indexOf(u'&', at + 1)) {
        read.remove(at, 1);
    }
    return read;
}

PushButtonAccessible::PushButtonAccessible(QPushButton* button)
    : QAccessibleWidget(button, QAccessible::Button) {
    addControllingSignal(QStringLiteral("clicked()"));
}

QPushButton* PushButtonAccessible::button() const {
    return static_cast<QPushButton*>(widget());
}

QString PushButtonAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) {
        QString name = button()->accessibleName();
        if (name.isEmpty()) {
            name = CaptionWithoutAccessKey(button()->text());
        }
        if (!name.isEmpty()) {
            return name;
        }
    }
    if (kind == QAccessible::Accelerator && button()->isDefault()) {
        return QKeySequence(Qt::Key_Enter).toString(QKeySequence::NativeText);
    }
    return QAccessibleWidget::text(kind);
}

QAccessible::State PushButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.pressed = button()->isDown();
    state.defaultButton = button()->isDefault();
    return state;
}

QStringList PushButtonAccessible::actionNames() const {
    QStringList names;
    if (button()->isEnabled()) {
        names << pressAction();
    }
    return names + QAccessibleWidget::actionNames();
}

void PushButtonAccessible::doAction(const QString& actionName) {
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
    } else if (button()->isEnabled()) {
        // After the call has returned: whatever the press costs, the caller has its answer.
        // The button as context drops the press if the button is gone by then.
        QMetaObject::invokeMethod(button(), &QAbstractButton::animateClick, Qt::QueuedConnection);
    }
}

QStringList PushButtonAccessible::keyBindingsForAction(const QString& actionName) const {
    if (actionName == pressAction()) {
        return {button()->shortcut().toString()};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace rental::windows
