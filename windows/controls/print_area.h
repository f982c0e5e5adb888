#pragma once

// A framed area on which lines of text are printed one below the other, from its top-left
// corner, one text line apart. It never scrolls or wraps: a line is cut at the right edge,
// and lines printed below the bottom edge are counted but cannot be seen, so only the
// lines that can be seen are kept.
//
// Each line is kept twice: exactly as printed (what screen readers read), and as drawn
// (DrawnLineText: the parts the clerk typed isolated, every part cut to a bounded length).
//
// Whole lines can be selected with the mouse (a click, a drag over several) and copied as
// printed, by Ctrl+C or Copy in the context menu: the lines selected, or all of them where
// none is.

#include "windows/controls/line_isolation.h"

#include <QFrame>
#include <QList>
#include <QStringList>

namespace rental::windows {

class PrintArea : public QFrame {
    Q_OBJECT

public:
    explicit PrintArea(QWidget* parent = nullptr);

    /// Prints the text; each line break in it ends a line, and so does its end. typedSpans
    /// are where the texts typed by the clerk stand in it, in order, without overlap.
    void Print(const QString& text, const QList<TextSpan>& typedSpans = {});

    /// Discards every line printed: the next one is printed at the top again.
    void Clear();

    /// The printed lines that lie at least partly inside the area, top to bottom.
    const QStringList& VisibleLines() const { return visibleLines_; }

    /// How many lines fit, counting one cut by the bottom edge.
    int LineCapacity() const;

    /// The text rectangle of the given line, in widget coordinates.
    QRect LineRect(int line) const;

    /// The visible lines as one text, each line ending with a line break.
    QString VisibleText() const;

    /// The length of VisibleText(), without building it.
    qsizetype VisibleTextSize() const { return visibleTextSize_; }

    /// The part [start, end) of VisibleText(), without building the rest: cut to the text,
    /// empty where start is not before end.
    QString VisibleTextRange(qsizetype start, qsizetype end) const;

    /// The selected lines as printed, each ending with a line break; empty where none is.
    QString SelectedText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PrintLine(const QString& line, const QList<TextSpan>& typedSpans);
    /// The visible line at the height y, the nearest one above or below the lines.
    int LineAt(int y) const;
    void Select(int anchor, int end);
    void Copy() const;

    // The lines selected, from the one the selection started at to the one it reaches
    // (either way round); none where the anchor is -1.
    int selectionAnchor_ = -1;
    int selectionEnd_ = -1;
    QStringList visibleLines_;
    QStringList drawnLines_;
    qsizetype visibleTextSize_ = 0;
    qsizetype printedLineCount_ = 0;
};

} // namespace rental::windows
