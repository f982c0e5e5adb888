#include "windows/figure_label_accessible.h"

#include "windows/figure_label.h"

FigureLabelAccessible::FigureLabelAccessible(FigureLabel* label)
    : QAccessibleWidget(label, QAccessible::StaticText) {}

QString FigureLabelAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name) {
        return static_cast<const FigureLabel*>(widget())->text();
    }
    return QAccessibleWidget::text(kind);
}

namespace {
QAccessibleInterface* FigureLabelFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("FigureLabel") && object != nullptr && object->isWidgetType()) {
        return new FigureLabelAccessible(static_cast<FigureLabel*>(object));
    }
    return nullptr;
}
} // namespace

void RegisterFigureLabelAccessibility() {
    static const bool registered = [] {
        QAccessible::installFactory(FigureLabelFactory);
        return true;
    }();
    (void)registered;
}
