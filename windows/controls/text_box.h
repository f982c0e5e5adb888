#pragma once

// An entry field of the customer window, with an accessible interface of its own that reports
// its whole text as one run of attributes and, while it is unfocused, the selection it had
// when the focus left (CMakeLists.txt says which Qt and Orca faults each works around).

#include <QLineEdit>
#include <utility>

namespace rental::windows {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    /// The selection screen readers get, start and length (0 for none): the box's own while it
    /// has the focus, otherwise the one it had when the focus left, until its text changes.
    std::pair<int, int> SelectionForScreenReaders() const;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    std::pair<int, int> selectionAtFocusOut_{0, 0};
};

} // namespace rental::windows
