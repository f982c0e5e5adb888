#pragma once

// Lets screen readers read a FigureLabel: its name is the figure it shows, exactly (never
// the caption beside it, which Qt would give for an empty label), and its description and
// labelled-by relation are that caption.

#include <QAccessibleWidget>

namespace rental::windows {

class FigureLabel;

class FigureLabelAccessible : public QAccessibleWidget {
public:
    explicit FigureLabelAccessible(FigureLabel* label);

    QString text(QAccessible::Text kind) const override;
};

} // namespace rental::windows
