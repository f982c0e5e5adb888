#pragma once

// A result or total label: a figure that only the program writes, which screen readers get as
// its name. A figure wider than the label is drawn shortened with "…" at its end, for a cut
// one would read as another number; the tooltip shows it whole. It can be selected and copied
// (a double click takes the whole figure), and a click focuses it, Tab never does.

#include <QLabel>

namespace rental::windows {

class FigureLabel : public QLabel {
    Q_OBJECT

public:
    explicit FigureLabel(QWidget* parent = nullptr);

    /// Whether the figure shown fits on one line of the label (the empty figure does).
    bool FigureFits() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

/// Shows the figure in the label and tells screen readers, also when it is the figure shown
/// before (Calculate pressed again) or the empty text (Clear).
void ShowFigure(FigureLabel& label, const QString& figure);

} // namespace rental::windows
