#pragma once

// Qt builds a widget's accessible interface from the factories installed for it; a widget
// class of the program installs its own interface once, when its first widget is made.

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLatin1String>
#include <QWidget>

namespace rental::windows {

/// Makes Qt's accessibility use Interface for every widget of class Widget (once per program).
template <class Widget, class Interface> void InstallAccessibleInterface() {
    [[maybe_unused]] static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (object != nullptr && object->isWidgetType() &&
                    className == QLatin1String(Widget::staticMetaObject.className())) {
                    return new Interface(static_cast<Widget*>(object));
                }
                return nullptr;
            });
        return true;
    }();
}

/// A top-level window as screen readers expect one: a window (role "frame") named by its
/// title, not a plain panel ("filler").
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window)
        : QAccessibleWidget(window, QAccessible::Window) {}
};

} // namespace rental::windows
