/*
 * Prints text line by line onto a framed area: Print splits it into lines, and PrintLine counts
 * each one but keeps only those within LineCapacity. For each kept line it repaints just that
 * line's rectangle and reports the insertion to assistive technology, while paintEvent draws the
 * kept lines at their LineRect.
 */
#include "print_area.h"

#include "print_area_accessible.h"

#include <QAccessible>
#include <QPainter>

PrintArea::PrintArea(QWidget* parent)
    : QFrame(parent) {
    // The factory is installed here, before Qt can ask for this widget's accessible interface, and
    // it is installed only once however many areas are made.
    RegisterPrintAreaAccessibility();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
}

int PrintArea::LineCapacity() const {
    const int spacing = fontMetrics().lineSpacing();
    const int height = contentsRect().height();
    // Rounds up so a line cut by the bottom edge still counts: a height of 40 with a spacing of 15
    // gives (40 + 14) / 15 = 3.
    return height <= 0 || spacing <= 0 ? 0 : (height + spacing - 1) / spacing;
}

QRect PrintArea::LineRect(int line) const {
    const QRect area = contentsRect();
    const int spacing = fontMetrics().lineSpacing();
    return {area.left(), area.top() + line * spacing, area.width(), spacing};
}

QString PrintArea::VisibleText() const {
    QString text;
    for (const QString& line : visibleLines_) {
        text += line;
        text += QLatin1Char('\n');
    }
    return text;
}

void PrintArea::Print(const QString& text) {
    // Each line break ends a line; a text without a final one still ends its line.
    QStringList lines = text.split(QLatin1Char('\n'));
    // "a\nb\n" splits into "a", "b" and "", and the empty last part is dropped; an empty text
    // still prints one empty line.
    if (lines.size() > 1 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    for (const QString& line : lines) {
        PrintLine(line);
    }
}

void PrintArea::PrintLine(const QString& line) {
    // The count grows even for lines that are dropped, so PrintedLineCount includes lines that
    // cannot be seen.
    const qsizetype index = printedLineCount_++;
    if (index >= LineCapacity()) {
        return; // below the bottom edge: it can never be seen, so it is not kept
    }
    // Taken before the append: the new line's text starts where the old visible text ended.
    const int offset = static_cast<int>(VisibleText().size());
    visibleLines_.append(line);
    update(LineRect(static_cast<int>(index)));
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, offset, line + QLatin1Char('\n'));
        QAccessible::updateAccessibility(&event);
    }
}

void PrintArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event); // the style draws the frame
    QPainter painter(this);
    painter.save();
    painter.setClipRect(contentsRect());
    painter.setPen(palette().color(QPalette::WindowText));
    const int ascent = fontMetrics().ascent();
    for (int i = 0; i < visibleLines_.size(); ++i) {
        const QRect rect = LineRect(i);
        painter.drawText(QPoint(rect.left(), rect.top() + ascent), visibleLines_.at(i));
    }
    painter.restore();
}
