#include "windows/controls/print_area_accessible.h"

#include "windows/controls/print_area.h"
#include "windows/controls/text_offsets.h"

#include <QFontMetrics>
#include <algorithm>

namespace rental::windows {

PrintAreaAccessible::PrintAreaAccessible(PrintArea* area)
    : QAccessibleWidget(area, QAccessible::StaticText) {}

const PrintArea* PrintAreaAccessible::area() const {
    return static_cast<const PrintArea*>(widget());
}

void* PrintAreaAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString PrintAreaAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Value) {
        return area()->VisibleText();
    }
    return QAccessibleWidget::text(kind);
}

void PrintAreaAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString PrintAreaAccessible::text(int startOffset, int endOffset) const {
    // A range outside the text is refused, as a reversed one is.
    if (!IsTextRange(startOffset, endOffset, area()->VisibleTextSize())) {
        return {};
    }
    return area()->VisibleTextRange(startOffset, endOffset);
}

int PrintAreaAccessible::characterCount() const {
    return static_cast<int>(area()->VisibleTextSize());
}

// Positions are measured on the start of each line, the part drawn whole: a character
// further on is past the right edge (or cut from the drawing) and has no place on screen.
constexpr qsizetype MeasuredPart = DrawnPartLimit / 2;

QRect PrintAreaAccessible::characterRect(int offset) const {
    if (offset < 0 || offset >= area()->VisibleTextSize()) {
        return {};
    }
    const QStringList& lines = area()->VisibleLines();
    const QFontMetrics metrics = area()->fontMetrics();
    qsizetype lineStart = 0;
    for (int line = 0; line < lines.size(); ++line) {
        const qsizetype lineEnd = lineStart + lines.at(line).size(); // the line break
        if (offset >= lineStart && offset <= lineEnd) {
            const qsizetype column = offset - lineStart;
            if (column >= MeasuredPart) {
                return {};
            }
            const QString before = lines.at(line).left(column);
            const QString character = lines.at(line).mid(column, 1);
            const QRect lineRect = area()->LineRect(line);
            const QRect local(lineRect.left() + metrics.horizontalAdvance(before), lineRect.top(),
                              metrics.horizontalAdvance(character), lineRect.height());
            return QRect(area()->mapToGlobal(local.topLeft()), local.size());
        }
        lineStart = lineEnd + 1;
    }
    return {};
}

int PrintAreaAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = area()->mapFromGlobal(point);
    if (!area()->contentsRect().contains(local)) {
        return -1;
    }
    const QStringList& lines = area()->VisibleLines();
    const QFontMetrics metrics = area()->fontMetrics();
    qsizetype lineStart = 0;
    for (int line = 0; line < lines.size(); ++line) {
        const QRect lineRect = area()->LineRect(line);
        if (local.y() >= lineRect.top() && local.y() <= lineRect.bottom()) {
            // The first character whose right edge lies past the point.
            const QStringView text =
                QStringView(lines.at(line)).first(std::min(lines.at(line).size(), MeasuredPart));
            const auto ends = [&](qsizetype i) {
                return lineRect.left() + metrics.horizontalAdvance(text.first(i + 1).toString());
            };
            qsizetype low = 0;
            qsizetype high = text.size();
            while (low < high) {
                const qsizetype middle = low + (high - low) / 2;
                if (ends(middle) > local.x()) {
                    high = middle;
                } else {
                    low = middle + 1;
                }
            }
            return low < text.size() ? static_cast<int>(lineStart + low) : -1;
        }
        lineStart += lines.at(line).size() + 1;
    }
    return -1;
}

QString PrintAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    OneRunOfAttributes(offset, characterCount(), startOffset, endOffset);
    return {};
}

} // namespace rental::windows
