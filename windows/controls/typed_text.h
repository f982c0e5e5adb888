#pragma once

// A text the clerk typed, as the program shows or speaks it inside its own words: cut without
// splitting a character, and isolated so that nothing in it can reorder the words around it.
// Every place that shows or speaks a typed text (a printed line, a failure message, an
// announcement) goes through these.

#include <QString>
#include <QStringView>

namespace rental::windows {

/// The first `length` UTF-16 units of the text, one fewer where the last would be the first
/// half of a surrogate pair; the whole text where it is no longer.
QStringView HeadOf(QStringView text, qsizetype length);

/// The last `length` UTF-16 units of the text, one fewer where the first would be the second
/// half of a surrogate pair; the whole text where it is no longer.
QStringView TailOf(QStringView text, qsizetype length);

/// The typed text in a left-to-right isolate (LRI ... PDI), the direction of the words around
/// it, with every embedding, override or isolate it opens closed inside: a closer without an
/// opener is dropped (a PDI would end the isolate early), and a paragraph separator, which
/// would end every embedding and isolate, becomes a space. Names in every script show as they
/// would inline.
QString Isolated(QStringView typed);

} // namespace rental::windows
