#pragma once

// A framed area on which lines of text are printed one below the other, from its top-left
// corner, one text line apart. Every line printed is kept, for the screen, for screen readers
// and for Copy: once the lines pass the bottom edge a scroll bar appears inside the frame, and
// each new line is scrolled into view as it is printed; the wheel, the scroll bar and the keys
// (Up, Down, Page Up, Page Down, Home, End) move through them.
//
// Each line is kept exactly as printed (what screen readers read, Copy copies and the tooltip
// over it shows), and drawn to fit the area's width (DrawLine): the texts the clerk typed
// isolated and, where the line is too wide, shortened with "…" so that the fixed words and
// the amount stay in sight. Where even those are wider than the area, it scrolls sideways.
//
// Whole lines can be selected with the mouse (a click, a drag over several), a figure of a
// line's fixed words (the amount) with a double click, and copied as printed, by Ctrl+C or
// Copy in the context menu: what is selected, or every line where nothing is.

#include "windows/controls/line_isolation.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QString>
#include <vector>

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

    /// The number of lines printed.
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

    /// The length of Text().
    qsizetype TextSize() const { return text_.size(); }

    /// The part [start, end) of Text(), cut to the text: empty where start is not before end.
    QString TextRange(qsizetype start, qsizetype end) const;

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
    void PrintLine(const QString& line, const QList<TextSpan>& typedSpans);
    /// The width each line is drawn in: the viewport's, or more where a line needs it.
    int DrawingWidth() const;
    /// Where the clerk's texts stand in the line.
    QList<TextSpan> TypedSpans(int line) const;
    /// The narrowest the line can be drawn: its typed parts at "…".
    int NarrowestWidth(int line) const;
    void UpdateScrollBars();
    /// The line at the height y of the area, clamped to the lines.
    int LineAtY(int y) const;
    void SelectLines(int anchor, int end);
    void Copy() const;

    // The lines one after the other, each ending with a line break, as screen readers read
    // them; where each starts; and the typed parts of all of them, each line's from its first.
    QString text_;
    std::vector<qsizetype> lineStarts_;
    std::vector<TextSpan> typedSpans_;
    std::vector<std::size_t> firstTypedSpans_;
    int widestNarrowest_ = 0; // the widest of the lines' NarrowestWidth

    // The lines selected, from the one the selection started at to the one it reaches
    // (either way round); none where the anchor is -1. Or a figure [start, end) of one line.
    int selectionAnchor_ = -1;
    int selectionEnd_ = -1;
    int figureLine_ = -1;
    qsizetype figureStart_ = 0;
    qsizetype figureEnd_ = 0;
};

} // namespace rental::windows
