#pragma once

// How a printed line is drawn so that the texts the clerk typed cannot reorder it: plain
// text rules, no widget. Each typed part (the name, the car number) is wrapped in a
// left-to-right isolate (Unicode's LRI ... PDI) with everything it leaves open closed inside,
// so that a right-to-left override in a name cannot reverse the fixed words or the amount
// after it; and every part is cut to a bounded length, so that drawing costs the same
// however long a pasted text is. The line itself, what screen readers read, stays as typed.

#include <QList>
#include <QString>

namespace rental::windows {

/// Where a part lies in a line: UTF-16 offsets [start, end).
struct TextSpan {
    qsizetype start;
    qsizetype end;
};

/// The longest run of one part of a line that is drawn whole; a longer part is drawn as its
/// first and last DrawnPartLimit / 2 characters, more than any width can show.
inline constexpr qsizetype DrawnPartLimit = 4096;

/// The text drawn for a line whose typed parts lie at typedSpans (start, end offsets, in
/// order): each typed part is wrapped in LRI ... PDI with every embedding, override or
/// isolate it leaves open closed inside, and every part is cut to DrawnPartLimit.
QString DrawnLineText(const QString& line, const QList<TextSpan>& typedSpans);

} // namespace rental::windows
