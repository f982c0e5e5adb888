#include "windows/figure_label.h"

#include "windows/accessible_factory.h"
#include "windows/figure_label_accessible.h"

#include <QAccessible>

FigureLabel::FigureLabel(QWidget* parent)
    : QLabel(parent) {
    InstallAccessibleInterface<FigureLabel, FigureLabelAccessible>();
}

void ShowFigure(QLabel& label, const QString& figure) {
    // QLabel announces a new text itself; an unchanged one it leaves unsaid.
    const bool unchanged = label.text() == figure;
    label.setText(figure);
    if (unchanged && QAccessible::isActive()) {
        QAccessibleEvent event(&label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
}
