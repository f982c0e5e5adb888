/*
 * Exposes a PrintArea's visible lines to assistive technology as static text. Every offset points
 * into VisibleText(), which is the lines joined with a break after each. Character rectangles and
 * hit tests use the same LineRect and font metrics that paintEvent draws with. A factory,
 * installed once, hands out this interface for objects whose class name is PrintArea.
 */
#include "print_area_accessible.h"

#include "print_area.h"

#include <QFontMetrics>

PrintAreaAccessible::PrintAreaAccessible(PrintArea* area)
    : QAccessibleWidget(area, QAccessible::StaticText) {}

const PrintArea* PrintAreaAccessible::area() const {
    return static_cast<const PrintArea*>(widget());
}

// The text interface lets a screen reader query the printed text by offsets.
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

// The area has no selection, so both ends are 0.
void PrintAreaAccessible::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = 0;
}

QString PrintAreaAccessible::text(int startOffset, int endOffset) const {
    return area()->VisibleText().mid(startOffset, endOffset - startOffset);
}

int PrintAreaAccessible::characterCount() const {
    return static_cast<int>(area()->VisibleText().size());
}

QRect PrintAreaAccessible::characterRect(int offset) const {
    const QStringList& lines = area()->VisibleLines();
    const QFontMetrics metrics = area()->fontMetrics();
    int lineStart = 0;
    for (int line = 0; line < lines.size(); ++line) {
        // lineEnd is the offset of this line's break, and it is included so the position after the
        // last character gets a zero-width rectangle. For lines "ab" and "c", the first spans 0 to
        // 2, and the second starts at 3.
        const int lineEnd = lineStart + static_cast<int>(lines.at(line).size()); // the line break
        if (offset >= lineStart && offset <= lineEnd) {
            const QString before = lines.at(line).left(offset - lineStart);
            const QString character = lines.at(line).mid(offset - lineStart, 1);
            const QRect lineRect = area()->LineRect(line);
            const QRect local(lineRect.left() + metrics.horizontalAdvance(before), lineRect.top(),
                              metrics.horizontalAdvance(character), lineRect.height());
            return QRect(area()->mapToGlobal(local.topLeft()), local.size());
        }
        lineStart = lineEnd + 1;
    }
    // An offset past the whole text has no rectangle.
    return {};
}

int PrintAreaAccessible::offsetAtPoint(const QPoint& point) const {
    const QPoint local = area()->mapFromGlobal(point);
    if (!area()->contentsRect().contains(local)) {
        return -1;
    }
    const QStringList& lines = area()->VisibleLines();
    const QFontMetrics metrics = area()->fontMetrics();
    int lineStart = 0;
    for (int line = 0; line < lines.size(); ++line) {
        const QRect lineRect = area()->LineRect(line);
        // Within the line covering y, this finds the first character whose right edge lies past x;
        // a point right of the line's text gives -1.
        if (local.y() >= lineRect.top() && local.y() <= lineRect.bottom()) {
            const QString& text = lines.at(line);
            for (int i = 0; i < text.size(); ++i) {
                if (lineRect.left() + metrics.horizontalAdvance(text.left(i + 1)) > local.x()) {
                    return lineStart + i;
                }
            }
            return -1;
        }
        lineStart += static_cast<int>(lines.at(line).size()) + 1;
    }
    return -1;
}

QString PrintAreaAccessible::attributes(int, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

namespace {
QAccessibleInterface* PrintAreaFactory(const QString& className, QObject* object) {
    // Other classes get nullptr, so Qt goes on to its other factories.
    if (className == QLatin1String("PrintArea") && object != nullptr && object->isWidgetType()) {
        return new PrintAreaAccessible(static_cast<PrintArea*>(object));
    }
    return nullptr;
}
} // namespace

void RegisterPrintAreaAccessibility() {
    // A static local is initialized only once, so the factory is never installed twice.
    static const bool registered = [] {
        QAccessible::installFactory(PrintAreaFactory);
        return true;
    }();
    (void)registered;
}
