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

} // namespace rental::windows
