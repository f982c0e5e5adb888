#include "windows/controls/figure_label_accessible.h"

#include "windows/controls/figure_label.h"

namespace rental::windows {

FigureLabelAccessible::FigureLabelAccessible(FigureLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

QString FigureLabelAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) {
        return static_cast<const FigureLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
}

} // namespace rental::windows
