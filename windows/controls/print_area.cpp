#include "windows/controls/print_area.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/print_area_accessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

namespace rental::windows {

PrintArea::PrintArea(QWidget* parent)
    : QFrame(parent) {
    InstallAccessibleInterface<PrintArea, PrintAreaAccessible>();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Recorded invoices"));
}

int PrintArea::LineCapacity() const {
    const int spacing = fontMetrics().lineSpacing();
    const int height = contentsRect().height();
    return height <= 0 || spacing <= 0 ? 0 : (height + spacing - 1) / spacing;
}

QRect PrintArea::LineRect(int line) const {
    const QRect area = contentsRect();
    const int spacing = fontMetrics().lineSpacing();
    return {area.left(), area.top() + line * spacing, area.width(), spacing};
}

QString PrintArea::VisibleText() const {
    return VisibleTextRange(0, visibleTextSize_);
}

QString PrintArea::VisibleTextRange(qsizetype start, qsizetype end) const {
    QString text;
    start = std::max<qsizetype>(start, 0);
    end = std::min(end, visibleTextSize_);
    if (start >= end) {
        return text;
    }
    qsizetype lineStart = 0;
    for (const QString& line : visibleLines_) {
        const qsizetype lineEnd = lineStart + line.size() + 1; // with its line break
        if (start < lineEnd && end > lineStart) {
            const qsizetype from = std::max(start, lineStart) - lineStart;
            const qsizetype to = std::min(end, lineEnd) - lineStart;
            text += QStringView(line).sliced(from, std::min(to, line.size()) - from);
            if (to > line.size()) {
                text += QLatin1Char('\n');
            }
        }
        lineStart = lineEnd;
    }
    return text;
}

void PrintArea::Print(const QString& text, const QList<TextSpan>& typedSpans) {
    // Each line break ends a line; a text without a final one still ends its line.
    qsizetype lineStart = 0;
    while (true) {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype lineEnd = lineBreak < 0 ? text.size() : lineBreak;
        QList<TextSpan> lineSpans;
        for (const TextSpan& span : typedSpans) {
            const qsizetype start = std::max(span.start, lineStart);
            const qsizetype end = std::min(span.end, lineEnd);
            if (start < end) {
                lineSpans.append({start - lineStart, end - lineStart});
            }
        }
        PrintLine(text.sliced(lineStart, lineEnd - lineStart), lineSpans);
        if (lineBreak < 0 || lineBreak + 1 == text.size()) {
            break;
        }
        lineStart = lineBreak + 1;
    }
}

void PrintArea::Clear() {
    const QString discarded = VisibleText();
    visibleLines_.clear();
    drawnLines_.clear();
    visibleTextSize_ = 0;
    printedLineCount_ = 0;
    selectionAnchor_ = selectionEnd_ = -1;
    update();
    if (QAccessible::isActive() && !discarded.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, discarded);
        QAccessible::updateAccessibility(&event);
    }
}

void PrintArea::PrintLine(const QString& line, const QList<TextSpan>& typedSpans) {
    const qsizetype index = printedLineCount_++;
    if (index >= LineCapacity()) {
        return; // below the bottom edge: it can never be seen, so it is not kept
    }
    const qsizetype offset = visibleTextSize_;
    visibleLines_.append(line);
    drawnLines_.append(DrawnLineText(line, typedSpans));
    visibleTextSize_ += line.size() + 1;
    update(LineRect(static_cast<int>(index)));
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(offset), line + QLatin1Char('\n'));
        QAccessible::updateAccessibility(&event);
    }
}

QString PrintArea::SelectedText() const {
    const int first = std::min(selectionAnchor_, selectionEnd_);
    const int last = std::max(selectionAnchor_, selectionEnd_);
    QString text;
    for (int line = std::max(first, 0); line <= last; ++line) {
        text += visibleLines_.at(line) + QLatin1Char('\n');
    }
    return text;
}

int PrintArea::LineAt(int y) const {
    const int spacing = fontMetrics().lineSpacing();
    const int line = spacing > 0 ? (y - contentsRect().top()) / spacing : 0;
    return std::clamp(line, 0, static_cast<int>(visibleLines_.size()) - 1);
}

void PrintArea::Select(int anchor, int end) {
    selectionAnchor_ = anchor;
    selectionEnd_ = end;
    update(contentsRect());
}

void PrintArea::Copy() const {
    const QString text = selectionAnchor_ >= 0 ? SelectedText() : VisibleText();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void PrintArea::mousePressEvent(QMouseEvent* event) {
    QFrame::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A line, or none below the lines.
        const int y = event->position().toPoint().y();
        const bool onLine = y < LineRect(static_cast<int>(visibleLines_.size())).top();
        Select(onLine ? LineAt(y) : -1, onLine ? LineAt(y) : -1);
    }
}

void PrintArea::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0 && selectionAnchor_ >= 0) {
        Select(selectionAnchor_, LineAt(event->position().toPoint().y()));
    }
}

void PrintArea::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else {
        QFrame::keyPressEvent(event);
    }
}

void PrintArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, &PrintArea::Copy)->setShortcut(QKeySequence::Copy);
    menu.exec(event->globalPos());
}

void PrintArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event); // the style draws the frame
    QPainter painter(this);
    painter.save();
    painter.setClipRect(contentsRect());
    const int ascent = fontMetrics().ascent();
    const int firstSelected = std::min(selectionAnchor_, selectionEnd_);
    const int lastSelected = std::max(selectionAnchor_, selectionEnd_);
    for (int i = 0; i < drawnLines_.size(); ++i) {
        const QRect rect = LineRect(i);
        if (!rect.intersects(event->rect())) {
            continue;
        }
        const bool selected = selectionAnchor_ >= 0 && i >= firstSelected && i <= lastSelected;
        if (selected) {
            painter.fillRect(rect, palette().brush(QPalette::Highlight));
        }
        painter.setPen(
            palette().color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(QPoint(rect.left(), rect.top() + ascent), drawnLines_.at(i));
    }
    painter.restore();
}

} // namespace rental::windows
