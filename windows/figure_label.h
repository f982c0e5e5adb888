#pragma once

// A result or total label: a figure that only the program writes. Screen readers get its
// text as its name (empty when it is empty), the caption beside it as its labelled-by
// relation and description, and a name change whenever the program writes a figure.

#include <QLabel>

class FigureLabel : public QLabel {
    Q_OBJECT

public:
    explicit FigureLabel(QWidget* parent = nullptr);
};

/// Shows the figure in the label and tells screen readers, also when it is the figure shown
/// before (Calculate pressed again) or the empty text (Clear).
void ShowFigure(QLabel& label, const QString& figure);
