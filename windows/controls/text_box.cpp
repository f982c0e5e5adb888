#include "windows/controls/text_box.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/text_offsets.h"

#include <QAccessibleWidget>
#include <QFocusEvent>
#include <QFontMetrics>

namespace rental::windows {

namespace {

// What screen readers get of a TextBox: an editable single-line text named by its caption,
// whose text, selection and caret are the box's. Any client of the accessibility bus may call
// it: an offset outside the text is refused (an edit or move ignored, an empty answer).
class TextBoxAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
public:
    explicit TextBoxAccessible(TextBox* box)
        : QAccessibleWidget(box, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        if (type == QAccessible::EditableTextInterface) {
            return static_cast<QAccessibleEditableTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.selectableText = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? box()->text() : QAccessibleWidget::text(kind);
    }
    void setText(QAccessible::Text kind, const QString& text) override {
        if (kind == QAccessible::Value) {
            box()->setText(text);
        } else {
            QAccessibleWidget::setText(kind, text);
        }
    }

    // Text
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
        const auto [start, length] = box()->SelectionForScreenReaders();
        if (selectionIndex == 0 && length > 0) {
            *startOffset = start;
            *endOffset = start + length;
        }
    }
    int selectionCount() const override {
        return box()->SelectionForScreenReaders().second > 0 ? 1 : 0;
    }
    void addSelection(int startOffset, int endOffset) override {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int selectionIndex) override {
        if (selectionIndex == 0) {
            box()->deselect();
        }
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override {
        // Either end first, as a line edit's selection (the caret stands at the end given last).
        const qsizetype size = box()->text().size();
        if (selectionIndex == 0 && IsTextOffset(startOffset, size) &&
            IsTextOffset(endOffset, size)) {
            box()->setSelection(startOffset, endOffset - startOffset);
        }
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override {
        if (IsTextOffset(position, box()->text().size())) {
            box()->setCursorPosition(position);
        }
    }
    QString text(int startOffset, int endOffset) const override {
        const QString text = box()->text();
        return IsTextRange(startOffset, endOffset, text.size())
                   ? text.sliced(startOffset, endOffset - startOffset)
                   : QString();
    }
    int characterCount() const override { return static_cast<int>(box()->text().size()); }
    QRect characterRect(int offset) const override {
        // Measured from the caret, whose place Qt knows (the text may be scrolled sideways).
        const QString text = box()->text();
        if (offset < 0 || offset >= text.size()) {
            return {};
        }
        const QFontMetrics metrics = box()->fontMetrics();
        const QRect caret = box()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretX = metrics.horizontalAdvance(text.left(box()->cursorPosition()));
        const QRect local(caret.x() + metrics.horizontalAdvance(text.left(offset)) - caretX,
                          caret.y(), metrics.horizontalAdvance(text.mid(offset, 1)),
                          caret.height());
        return QRect(box()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        return box()->rect().contains(local) ? box()->cursorPositionAt(local) : -1;
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        if (IsTextRange(startIndex, endIndex, box()->text().size())) {
            box()->setCursorPosition(startIndex);
        }
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        OneRunOfAttributes(offset, characterCount(), startOffset, endOffset);
        return {};
    }

    // Editable text
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, {});
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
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

private:
    TextBox* box() const { return static_cast<TextBox*>(widget()); }
};

} // namespace

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent) {
    InstallAccessibleInterface<TextBox, TextBoxAccessible>();
    connect(this, &QLineEdit::textChanged, this, [this] { selectionAtFocusOut_ = {0, 0}; });
}

std::pair<int, int> TextBox::SelectionForScreenReaders() const {
    return hasFocus() ? std::pair(selectionStart(), selectionLength()) : selectionAtFocusOut_;
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    selectionAtFocusOut_ = {selectionStart(), selectionLength()};
    QLineEdit::focusOutEvent(event); // deselects
}

} // namespace rental::windows
