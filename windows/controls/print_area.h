#pragma once

// The summary's print area: lines printed one below the other and every one kept, for the
// screen, screen readers and Copy; it scrolls once they pass its bottom edge. Each line is kept
// exactly as printed and drawn to fit the area's width (DrawLine), the typed parts isolated and
// shortened first. docs/windows.md describes what the clerk sees and can do.

#include "windows/controls/line_isolation.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>

namespace rental::windows {

class PrintArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PrintArea(QWidget* parent = nullptr);

    /// Prints the text; each line break in it ends a line, and so does its end. typedSpans
    /// are where the texts typed by the clerk stand in it, in order, without overlap.
    void Print(const QString& text, const QList<TextSpan>& typedSpans = {});

    /// Discards every line printed: the next one is printed at the top again.
    void Clear();

    int LineCount() const { return static_cast<int>(lineStarts_.size()); }

    /// A printed line as printed, without its line break.
    QString Line(int line) const;

    /// The line as drawn in the area's width now.
    DrawnLine DrawnLineAt(int line) const;

    /// The rectangle of the given line, in the area's coordinates, as it is scrolled now.
    QRect LineRect(int line) const;

    /// Scrolls the least that brings the whole line into view from top to bottom.
    void ScrollToLine(int line);

    /// Every printed line as one text, each line ending with a line break.
    const QString& Text() const { return text_; }

    /// The line that holds the offset of Text() (its line break included); -1 outside.
    int LineAtOffset(qsizetype offset) const;

    /// Where the character at the offset of Text() is drawn, in the area's coordinates; empty
    /// where it is not drawn (shortened away, cut, or a line break).
    QRect CharacterRect(qsizetype offset) const;

    /// The offset of Text() of the character drawn at the point (area coordinates); -1 where
    /// there is none.
    qsizetype OffsetAt(QPoint point) const;

    /// What is selected as printed: the selected lines, each ending with a line break, or the
    /// selected figure; empty where nothing is.
    QString SelectedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    /// Where the line ends in Text(), after its line break.
    qsizetype LineEnd(int line) const;
    QList<TextSpan> TypedSpans(int line) const;
    /// The narrowest the line can be drawn: its typed parts at "…".
    int NarrowestWidth(int line) const;
    void UpdateScrollBars();
    /// The line at the height y of the viewport, clamped to the lines; LineUnder, -1 off them.
    int LineAtY(int y) const;
    int LineUnder(int y) const;
    void SelectLines(int anchor, int end);
    void Copy() const;

    // The lines one after the other, each ending with a line break, as screen readers read
    // them; where each starts; and the typed parts of all of them, each line's from its first.
    QString text_;
    QList<qsizetype> lineStarts_;
    QList<TextSpan> typedSpans_;
    QList<qsizetype> firstTypedSpans_;
    int widestNarrowest_ = 0; // the widest of the lines' NarrowestWidth

    // The lines selected, from the one the selection started at to the one it reaches (either
    // way round), none where the anchor is -1; or a figure of one line, as offsets of text_.
    int selectionAnchor_ = -1;
    int selectionEnd_ = -1;
    TextSpan figure_{0, 0};
};

} // namespace rental::windows
