#pragma once

// A result or total label: a figure that only the program writes. Screen readers get its
// text as its name (empty when it is empty), the caption beside it as its labelled-by
// relation and description, and a name change whenever the program writes a figure.
//
// A figure wider than the label would be cut at its edge and read as another number
// ("3900000000000" for 390000000000000), so it is drawn shortened with "…" at its end
// instead; its text stays the whole figure, which the tooltip shows. A figure that fits
// draws as any label does.
//
// A figure can be selected with the mouse and copied, by Ctrl+C or Copy in its context menu
// (the whole figure where none of it is selected), for a card terminal or a spreadsheet; a
// double click selects the whole figure, its sign and separator with it, where a label would
// take the digits on one side of the separator alone. A click gives it the focus for that,
// Tab never does.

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

private:
    friend void ShowFigure(FigureLabel& label, const QString& figure);
    void UpdateToolTip();
};

/// Shows the figure in the label and tells screen readers, also when it is the figure shown
/// before (Calculate pressed again) or the empty text (Clear).
void ShowFigure(FigureLabel& label, const QString& figure);

} // namespace rental::windows
