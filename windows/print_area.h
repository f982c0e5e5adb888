#pragma once

// A framed area on which lines of text are printed one below the other, from its top-left
// corner, one text line apart. It never scrolls or wraps: a line is cut at the right edge,
// and lines printed below the bottom edge are counted but cannot be seen, so only the
// lines that can be seen are kept.

#include <QFrame>
#include <QStringList>

class PrintArea : public QFrame {
    Q_OBJECT

public:
    explicit PrintArea(QWidget* parent = nullptr);

    /// Prints the text; each line break in it ends a line, and so does its end.
    void Print(const QString& text);

    /// The printed lines that lie at least partly inside the area, top to bottom.
    const QStringList& VisibleLines() const { return visibleLines_; }

    /// How many lines have been printed, seen or not.
    qsizetype PrintedLineCount() const { return printedLineCount_; }

    /// How many lines fit, counting one cut by the bottom edge.
    int LineCapacity() const;

    /// The text rectangle of the given line, in widget coordinates.
    QRect LineRect(int line) const;

    /// The visible lines as one text, each line ending with a line break.
    QString VisibleText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PrintLine(const QString& line);

    QStringList visibleLines_;
    qsizetype printedLineCount_ = 0;
};
