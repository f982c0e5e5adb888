#include "windows/controls/text_box.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/text_box_accessible.h"

#include <QFocusEvent>

namespace rental::windows {

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent) {
    InstallAccessibleInterface<TextBox, TextBoxAccessible>();
    connect(this, &QLineEdit::textChanged, this, [this] { selectionAtFocusOut_ = {0, 0}; });
}

std::pair<int, int> TextBox::SelectionForScreenReaders() const {
    if (hasFocus()) {
        return {selectionStart() < 0 ? cursorPosition() : selectionStart(), selectionLength()};
    }
    return selectionAtFocusOut_;
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    selectionAtFocusOut_ = {selectionStart() < 0 ? cursorPosition() : selectionStart(),
                            selectionLength()};
    QLineEdit::focusOutEvent(event); // deselects
}

} // namespace rental::windows
