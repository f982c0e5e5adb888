#pragma once

#include <QtGlobal>

namespace rental::windows {

// Whether [start, end) is a range of a text of this size. Offsets come from other programs (a
// screen reader, any client of the accessibility bus): one outside the text is refused, never
// passed on to QString, which would fill the gap up to it.
inline bool IsTextRange(int start, int end, qsizetype size) {
    return 0 <= start && start <= end && end <= size;
}

// Whether a caret may stand at the offset: on a character, or at the end of the text.
inline bool IsTextOffset(int offset, qsizetype size) {
    return IsTextRange(offset, offset, size);
}

// The text attributes of a text of count characters at the offset, as the fields and the print
// area report them: one run over the whole text, with no attributes of its own (Qt's empty
// runs made Orca drop a character); no run at an offset outside the text.
inline void OneRunOfAttributes(int offset, int count, int* startOffset, int* endOffset) {
    const bool inText = IsTextOffset(offset, count);
    *startOffset = inText ? 0 : -1;
    *endOffset = inText ? count : -1;
}

} // namespace rental::windows
