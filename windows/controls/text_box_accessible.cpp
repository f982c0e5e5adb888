#include "windows/controls/text_box_accessible.h"

#include "windows/controls/text_box.h"
#include "windows/controls/text_offsets.h"

#include <QFontMetrics>

namespace rental::windows {

TextBoxAccessible::TextBoxAccessible(TextBox* box)
    : QAccessibleWidget(box, QAccessible::EditableText) {}

TextBox* TextBoxAccessible::box() const {
    return static_cast<TextBox*>(widget());
}

void* TextBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    if (type == QAccessible::EditableTextInterface) {
        return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextBoxAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.editable = !box()->isReadOnly();
    state.readOnly = box()->isReadOnly();
    state.selectableText = true;
    return state;
}

QString TextBoxAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return box()->text();
    }
    return QAccessibleWidget::text(kind);
}

void TextBoxAccessible::setText(QAccessible::Text kind, const QString& text) {
    if (kind == QAccessible::Value) {
        box()->setText(text);
        return;
    }
    QAccessibleWidget::setText(kind, text);
}

void TextBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    const auto [start, length] = box()->SelectionForScreenReaders();
    if (selectionIndex == 0 && length > 0) {
        *startOffset = start;
        *endOffset = start + length;
    }
}

int TextBoxAccessible::selectionCount() const {
    return box()->SelectionForScreenReaders().second > 0 ? 1 : 0;
}

void TextBoxAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void TextBoxAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) {
        box()->deselect();
    }
}

void TextBoxAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // Either end first, as a line edit's selection (the caret stands at the end given last).
    const qsizetype size = box()->text().size();
    if (selectionIndex == 0 && IsTextOffset(startOffset, size) && IsTextOffset(endOffset, size)) {
        box()->setSelection(startOffset, endOffset - startOffset);
    }
}

int TextBoxAccessible::cursorPosition() const {
    return box()->cursorPosition();
}

void TextBoxAccessible::setCursorPosition(int position) {
    if (IsTextOffset(position, box()->text().size())) {
        box()->setCursorPosition(position);
    }
}

QString TextBoxAccessible::text(int startOffset, int endOffset) const {
    const QString text = box()->text();
    if (!IsTextRange(startOffset, endOffset, text.size())) {
        return {};
    }
    return text.sliced(startOffset, endOffset - startOffset);
}

int TextBoxAccessible::characterCount() const {
    return static_cast<int>(box()->text().size());
}

QRect TextBoxAccessible::characterRect(int offset) const {
    // Measured from the caret, whose place Qt knows (the text may be scrolled sideways).
    const QString text = box()->text();
    if (offset < 0 || offset >= text.size()) {
        return {};
    }
    const QFontMetrics metrics = box()->fontMetrics();
    const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int caretX = metrics.horizontalAdvance(text.left(box()->cursorPosition()));
    const QRect local(caret.x() + metrics.horizontalAdvance(text.left(offset)) - caretX, caret.y(),
                      metrics.horizontalAdvance(text.mid(offset, 1)), caret.height());
    return QRect(box()->mapToGlobal(local.topLeft()), local.size());
}

int TextBoxAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = box()->mapFromGlobal(point);
    if (!box()->rect().contains(local)) {
        return -1;
    }
    return box()->cursorPositionAt(local);
}

void TextBoxAccessible::scrollToSubstring(int startIndex, int endIndex) {
    if (IsTextRange(startIndex, endIndex, box()->text().size())) {
        box()->setCursorPosition(startIndex);
    }
}

QString TextBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    OneRunOfAttributes(offset, characterCount(), startOffset, endOffset);
    return {};
}

void TextBoxAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void TextBoxAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void TextBoxAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    // As typing over a selection: the range goes, the new text takes its place.
    QString content = box()->text();
    if (!IsTextRange(startOffset, endOffset, content.size())) {
        return;
    }
    content.replace(startOffset, endOffset - startOffset, text);
    if (content != box()->text()) { // nothing done: the caret stays
        box()->setText(content);
    }
}

} // namespace rental::windows
