/*
 * Answers screen readers for a PrintArea as one read-only, multi-line text made of area()'s whole
 * text. Offsets, character rectangles and scrolling are passed through to the area's own methods,
 * with screen coordinates mapped to the area's coordinates and back. Selection and caret changes
 * are ignored, and the caret is always reported at the start of the newest line.
 */
#include "windows/controls/print_area_accessible.h"

#include "windows/controls/print_area.h"
#include "windows/controls/text_offsets.h"

namespace rental::windows {

PrintAreaAccessible::PrintAreaAccessible(PrintArea* area)
    : QAccessibleWidget(area, QAccessible::EditableText) {}

PrintArea* PrintAreaAccessible::area() const {
    return static_cast<PrintArea*>(widget());
}

void* PrintAreaAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State PrintAreaAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    return state;
}

QString PrintAreaAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return area()->Text();
    }
    return QAccessibleWidget::text(kind);
}

void PrintAreaAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

int PrintAreaAccessible::cursorPosition() const {
    // The newest line ends the text, with its line break.
    const int lines = area()->LineCount();
    // For "ab\ncde\n", TextSize is 7, so the caret is 7 − 3 − 1 = 3, where "cde" starts.
    return lines == 0 ? 0
                      : static_cast<int>(area()->TextSize() - area()->Line(lines - 1).size() - 1);
}

QString PrintAreaAccessible::text(int startOffset, int endOffset) const {
    // A range outside the text is refused, as a reversed one is.
    if (!IsTextRange(startOffset, endOffset, area()->TextSize())) {
        return {};
    }
    return area()->TextRange(startOffset, endOffset);
}

int PrintAreaAccessible::characterCount() const {
    return static_cast<int>(area()->TextSize());
}

QRect PrintAreaAccessible::characterRect(int offset) const {
    const QRect local = area()->CharacterRect(offset);
    // Only the corner is mapped to the screen; a character that is not drawn gives an empty rect.
    return local.isValid() ? QRect(area()->mapToGlobal(local.topLeft()), local.size()) : QRect();
}

int PrintAreaAccessible::offsetAtPoint(const QPoint& point) const {
    return static_cast<int>(area()->OffsetAt(area()->mapFromGlobal(point)));
}

void PrintAreaAccessible::scrollToSubstring(int startIndex, int endIndex) {
    // Scrolls only for a valid range that lies within a printed line.
    if (IsTextRange(startIndex, endIndex, area()->TextSize()) &&
        area()->LineAtOffset(startIndex) >= 0) {
        area()->ScrollToLine(area()->LineAtOffset(startIndex));
    }
}

QString PrintAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    OneRunOfAttributes(offset, characterCount(), startOffset, endOffset);
    return {};
}

} // namespace rental::windows
