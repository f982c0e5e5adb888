#pragma once

// Lets screen readers read a PrintArea as a read-only text of many lines: every printed line
// is in its text, one line per printed line, also those scrolled out of view, and its caret
// stands at the start of the newest line. So a screen reader says, as the area comes into
// focus, its name, that it is read-only text, and the newest line: not every line of a long
// day, which a label's whole text would be. An offset outside the text gets an empty answer.
// Its scroll bars are not offered as children: the text holds all there is, and a reader
// scrolls a part of it into view through scrollToSubstring.

#include <QAccessibleWidget>

namespace rental::windows {

class PrintArea;

class PrintAreaAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PrintAreaAccessible(PrintArea* area);

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    // Read-only text: no selection; the caret does not move.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override;
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    PrintArea* area() const;
};

} // namespace rental::windows
