#pragma once

// How a printed line is drawn so that the texts the clerk typed cannot reorder it, and bounded
// in cost however long a pasted text is; the line itself, what screen readers read and Copy
// copies, stays as typed. Plain text rules, no widget; docs/windows.md tells why each rule.

#include <QList>
#include <QString>

class QFontMetrics;

namespace rental::windows {

/// Where a part lies in a line: UTF-16 offsets [start, end).
struct TextSpan {
    qsizetype start;
    qsizetype end;
};

/// The longest run of one part of a line that is drawn whole; a longer part is drawn as its
/// first and last DrawnPartLimit / 2 characters, more than any width can show.
inline constexpr qsizetype DrawnPartLimit = 4096;

/// One part of a line as drawn: where it starts in the line and in the drawn text, and how
/// many of its first characters are drawn as the line holds them (the rest are cut or
/// shortened away).
struct DrawnPart {
    qsizetype lineStart;
    qsizetype drawnStart;
    qsizetype shown;
};

/// A line as drawn: its text, and its parts (fixed and typed in turn) in the line's order.
struct DrawnLine {
    QString text;
    QList<DrawnPart> parts;
};

/// The line whose typed parts lie at typedSpans (start, end offsets, in order), drawn whole:
/// each typed part is wrapped in LRI ... PDI with every embedding, override or isolate it
/// leaves open closed inside, and every part is cut to DrawnPartLimit.
DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans);

/// The line drawn within width pixels of the font: as drawn whole where that fits; otherwise
/// the first typed part shortened with "…" to fit, then the next where even "…" alone leaves
/// the line too wide. Where every typed part at "…" is still too wide, that is the line drawn.
DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans,
                   const QFontMetrics& metrics, int width);

} // namespace rental::windows
