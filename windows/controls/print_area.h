#pragma once

// A framed area on which lines of text are printed one below the other, from its top-left
// corner, one text line apart. It never scrolls or wraps: a line is cut at the right edge,
// and lines printed below the bottom edge are counted but cannot be seen, so only the
// lines that can be seen are kept.
//
// Each line is kept twice: exactly as printed (what screen readers read), and as drawn.
// The drawn text isolates the parts the clerk typed (Unicode bidi isolates), so that a
// right-to-left override in a name cannot reverse the fixed words or the amount after it,
// and it is cut to a bounded length, so that painting costs the same however long a
// pasted text is.

#include <QFrame>
#include <QList>
#include <QStringList>

namespace rental::windows {

/// Where a part lies in a line: UTF-16 offsets [start, end).
struct TextSpan {
    qsizetype start;
    qsizetype end;
};

class PrintArea : public QFrame {
    Q_OBJECT

public:
    explicit PrintArea(QWidget* parent = nullptr);

    /// Prints the text; each line break in it ends a line, and so does its end. typedSpans
    /// are where the texts typed by the clerk stand in it, in order, without overlap.
    void Print(const QString& text, const QList<TextSpan>& typedSpans = {});

    /// The printed lines that lie at least partly inside the area, top to bottom.
    const QStringList& VisibleLines() const { return visibleLines_; }

    /// The visible lines as the area draws them (typed parts isolated, long parts cut).
    const QStringList& DrawnLines() const { return drawnLines_; }

    /// How many lines have been printed, seen or not.
    qsizetype PrintedLineCount() const { return printedLineCount_; }

    /// How many lines fit, counting one cut by the bottom edge.
    int LineCapacity() const;

    /// The text rectangle of the given line, in widget coordinates.
    QRect LineRect(int line) const;

    /// The visible lines as one text, each line ending with a line break.
    QString VisibleText() const;

    /// The length of VisibleText(), without building it.
    qsizetype VisibleTextSize() const { return visibleTextSize_; }

    /// The part [start, end) of VisibleText(), without building the rest.
    QString VisibleTextRange(qsizetype start, qsizetype end) const;

    /// The longest run of one part of a line that is drawn whole; a longer part is drawn as
    /// its first and last DrawnPartLimit / 2 characters, more than any width can show.
    static constexpr qsizetype DrawnPartLimit = 4096;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PrintLine(const QString& line, const QList<TextSpan>& typedSpans);

    QStringList visibleLines_;
    QStringList drawnLines_;
    qsizetype visibleTextSize_ = 0;
    qsizetype printedLineCount_ = 0;
};

/// The text drawn for a line whose typed parts lie at typedSpans (start, end offsets, in
/// order): each typed part is wrapped in LRI ... PDI with every embedding, override or
/// isolate it leaves open closed inside, and every part is cut to DrawnPartLimit.
QString DrawnLineText(const QString& line, const QList<TextSpan>& typedSpans);

} // namespace rental::windows
