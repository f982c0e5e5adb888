#pragma once

// An entry field of the customer window: a single-line text box, with an accessible
// interface of its own so that screen readers get its text as it is.
//
// Qt's own interface for line edits reports an empty run of text attributes at every offset,
// from which Orca 43 takes the field's text one character short ("12150" spoken "1215
// selected", "3" spoken "selected"); this one reports the whole text as one run. A line edit
// also drops its selection when the focus leaves it, which a screen reader would announce as
// "Text unselected" on the way to the next field: to screen readers an unfocused box keeps
// the selection it had when the focus left, until its text changes (Tab selects the whole
// text again on the way back in).

#include <QLineEdit>
#include <utility>

namespace rental::windows {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    /// The selection screen readers get: the box's own while it has the focus, otherwise the
    /// one it had when the focus left (start and length; length 0 for none).
    std::pair<int, int> SelectionForScreenReaders() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::pair<int, int> selectionAtFocusOut_{0, 0};
};

} // namespace rental::windows
