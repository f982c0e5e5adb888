#include "windows/controls/print_area.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/print_area_accessible.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace rental::windows {

namespace {

// A figure's characters: digits of any script, a separator between two digits, a sign before
// the first digit.
bool IsSeparator(QChar character) {
    return character.isPunct() && character != QLatin1Char('-');
}
bool IsSign(QChar character) {
    return character == QLatin1Char('-') || character == QChar(0x2212);
}

// The figure of text around the offset, [start, end); empty where the character there is
// none of a figure's.
std::pair<qsizetype, qsizetype> FigureAround(QStringView text, qsizetype offset) {
    const auto digitAt = [&](qsizetype i) {
        return i >= 0 && i < text.size() && text[i].isDigit();
    };
    const auto inFigure = [&](qsizetype i) {
        return digitAt(i) || (i >= 0 && i < text.size() && IsSeparator(text[i]) && digitAt(i - 1) &&
                              digitAt(i + 1));
    };
    if (offset < text.size() && IsSign(text[offset]) && digitAt(offset + 1)) {
        ++offset;
    }
    if (!inFigure(offset)) {
        return {offset, offset};
    }
    qsizetype start = offset;
    while (inFigure(start - 1)) {
        --start;
    }
    if (start > 0 && IsSign(text[start - 1])) {
        --start;
    }
    qsizetype end = offset + 1;
    while (inFigure(end)) {
        ++end;
    }
    return {start, end};
}

} // namespace

PrintArea::PrintArea(QWidget* parent)
    : QAbstractScrollArea(parent) {
    InstallAccessibleInterface<PrintArea, PrintAreaAccessible>();
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Recorded invoices"));
    // Lines are printed on the window's own background, as on any label.
    viewport()->setBackgroundRole(QPalette::Window);
    viewport()->setAutoFillBackground(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QString PrintArea::Line(int line) const {
    const auto index = static_cast<std::size_t>(line);
    const qsizetype end = index + 1 < lineStarts_.size() ? lineStarts_[index + 1] : text_.size();
    return text_.sliced(lineStarts_.at(index), end - 1 - lineStarts_[index]);
}

QList<TextSpan> PrintArea::TypedSpans(int line) const {
    const auto index = static_cast<std::size_t>(line);
    const std::size_t end =
        index + 1 < firstTypedSpans_.size() ? firstTypedSpans_[index + 1] : typedSpans_.size();
    return {typedSpans_.begin() + static_cast<std::ptrdiff_t>(firstTypedSpans_.at(index)),
            typedSpans_.begin() + static_cast<std::ptrdiff_t>(end)};
}

DrawnLine PrintArea::DrawnLineAt(int line) const {
    return DrawLine(Line(line), TypedSpans(line), fontMetrics(), viewport()->width());
}

QRect PrintArea::LineRect(int line) const {
    const int spacing = fontMetrics().lineSpacing();
    const QPoint origin =
        viewport()->pos() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    return {origin.x(), origin.y() + line * spacing,
            std::max(viewport()->width(), widestNarrowest_), spacing};
}

void PrintArea::ScrollToLine(int line) {
    const QRect rect = LineRect(line).translated(-viewport()->pos());
    QScrollBar* bar = verticalScrollBar();
    if (rect.bottom() >= viewport()->height()) {
        bar->setValue(bar->value() + rect.bottom() + 1 - viewport()->height());
    } else if (rect.top() < 0) {
        bar->setValue(bar->value() + rect.top());
    }
}

QString PrintArea::TextRange(qsizetype start, qsizetype end) const {
    start = std::max<qsizetype>(start, 0);
    end = std::min(end, text_.size());
    return start < end ? text_.sliced(start, end - start) : QString();
}

int PrintArea::LineAtOffset(qsizetype offset) const {
    if (offset < 0 || offset >= text_.size()) {
        return -1;
    }
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return static_cast<int>(after - lineStarts_.begin()) - 1;
}

QRect PrintArea::CharacterRect(qsizetype offset) const {
    const int line = LineAtOffset(offset);
    if (line < 0) {
        return {};
    }
    const qsizetype column = offset - lineStarts_[static_cast<std::size_t>(line)];
    const DrawnLine drawn = DrawnLineAt(line);
    for (qsizetype i = drawn.parts.size() - 1; i >= 0; --i) {
        const DrawnPart& part = drawn.parts.at(i);
        if (column < part.lineStart) {
            continue;
        }
        if (column - part.lineStart >= part.shown) {
            return {}; // shortened away or cut, or the line break
        }
        const qsizetype at = part.drawnStart + column - part.lineStart;
        const QFontMetrics metrics = fontMetrics();
        const QRect lineRect = LineRect(line);
        return {lineRect.left() + metrics.horizontalAdvance(drawn.text, static_cast<int>(at)),
                lineRect.top(), metrics.horizontalAdvance(drawn.text.at(at)), lineRect.height()};
    }
    return {};
}

qsizetype PrintArea::OffsetAt(QPoint point) const {
    if (!viewport()->geometry().contains(point) || lineStarts_.empty()) {
        return -1;
    }
    const int line = LineAtY(point.y() - viewport()->y());
    const QRect lineRect = LineRect(line);
    if (!lineRect.contains(point)) {
        return -1;
    }
    const DrawnLine drawn = DrawnLineAt(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - lineRect.left();
    for (const DrawnPart& part : drawn.parts) {
        // The first character of the part whose right edge lies past the point.
        qsizetype low = 0;
        qsizetype high = part.shown;
        while (low < high) {
            const qsizetype middle = low + (high - low) / 2;
            const int rightEdge = metrics.horizontalAdvance(
                drawn.text, static_cast<int>(part.drawnStart + middle + 1));
            if (rightEdge > x) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        if (low < part.shown &&
            metrics.horizontalAdvance(drawn.text, static_cast<int>(part.drawnStart + low)) <= x) {
            return lineStarts_[static_cast<std::size_t>(line)] + part.lineStart + low;
        }
    }
    return -1;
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
    const QString discarded = text_;
    text_.clear();
    lineStarts_.clear();
    typedSpans_.clear();
    firstTypedSpans_.clear();
    widestNarrowest_ = 0;
    selectionAnchor_ = selectionEnd_ = figureLine_ = -1;
    UpdateScrollBars();
    viewport()->update();
    if (QAccessible::isActive() && !discarded.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, discarded);
        QAccessible::updateAccessibility(&event);
    }
}

void PrintArea::PrintLine(const QString& line, const QList<TextSpan>& typedSpans) {
    const qsizetype offset = text_.size();
    text_ += line;
    text_ += QLatin1Char('\n');
    lineStarts_.push_back(offset);
    firstTypedSpans_.push_back(typedSpans_.size());
    typedSpans_.insert(typedSpans_.end(), typedSpans.begin(), typedSpans.end());
    widestNarrowest_ = std::max(widestNarrowest_, NarrowestWidth(LineCount() - 1));
    UpdateScrollBars();
    ScrollToLine(LineCount() - 1); // the newest line comes into view
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextInsertEvent event(this, static_cast<int>(offset), line + QLatin1Char('\n'));
        QAccessible::updateAccessibility(&event);
    }
}

int PrintArea::NarrowestWidth(int line) const {
    const QFontMetrics metrics = fontMetrics();
    return metrics.horizontalAdvance(DrawLine(Line(line), TypedSpans(line), metrics, 0).text);
}

void PrintArea::UpdateScrollBars() {
    const int spacing = fontMetrics().lineSpacing();
    const QSize room = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, std::max(0, LineCount() * spacing - room.height()));
    vertical->setPageStep(room.height());
    vertical->setSingleStep(spacing);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, widestNarrowest_ - room.width()));
    horizontal->setPageStep(room.width());
    horizontal->setSingleStep(spacing);
}

QString PrintArea::SelectedText() const {
    if (figureLine_ >= 0) {
        return Line(figureLine_).sliced(figureStart_, figureEnd_ - figureStart_);
    }
    const int first = std::min(selectionAnchor_, selectionEnd_);
    const int last = std::max(selectionAnchor_, selectionEnd_);
    QString text;
    for (int line = std::max(first, 0); line <= last; ++line) {
        text += Line(line) + QLatin1Char('\n');
    }
    return text;
}

int PrintArea::LineAtY(int y) const {
    const int spacing = fontMetrics().lineSpacing();
    const int line = spacing > 0 ? (y + verticalScrollBar()->value()) / spacing : 0;
    return std::clamp(line, 0, std::max(LineCount() - 1, 0));
}

void PrintArea::SelectLines(int anchor, int end) {
    selectionAnchor_ = anchor;
    selectionEnd_ = end;
    figureLine_ = -1;
    viewport()->update();
}

void PrintArea::Copy() const {
    const QString text = selectionAnchor_ >= 0 || figureLine_ >= 0 ? SelectedText() : Text();
    if (!text.isEmpty()) {
        QGuiApplication::clipboard()->setText(text);
    }
}

void PrintArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void PrintArea::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widestNarrowest_ = 0;
        for (int line = 0; line < LineCount(); ++line) {
            widestNarrowest_ = std::max(widestNarrowest_, NarrowestWidth(line));
        }
        UpdateScrollBars();
    }
}

bool PrintArea::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip) {
        return QAbstractScrollArea::viewportEvent(event);
    }
    // A line drawn shortened or wider than the area shows itself whole in a tooltip.
    const auto* help = static_cast<QHelpEvent*>(event);
    const int y = help->pos().y();
    const int line = LineAtY(y);
    const QRect lineRect = LineRect(line).translated(-viewport()->pos());
    const bool onLine = y >= lineRect.top() && y <= lineRect.bottom() && line < LineCount();
    const DrawnLine whole = onLine ? DrawLine(Line(line), TypedSpans(line)) : DrawnLine{};
    if (onLine && fontMetrics().horizontalAdvance(whole.text) > viewport()->width()) {
        // As plain text, whatever the line holds.
        QToolTip::showText(
            help->globalPos(),
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(whole.text.toHtmlEscaped()),
            viewport(), lineRect);
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void PrintArea::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A line, or none below the lines.
        const int y = event->position().toPoint().y();
        const bool onLine =
            LineCount() > 0 && y <= LineRect(LineCount() - 1).bottom() - viewport()->y();
        SelectLines(onLine ? LineAtY(y) : -1, onLine ? LineAtY(y) : -1);
    }
}

void PrintArea::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0 && selectionAnchor_ >= 0) {
        SelectLines(selectionAnchor_, LineAtY(event->position().toPoint().y()));
    }
}

void PrintArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // A double click on a figure of the fixed words (the amount) selects it whole; elsewhere
    // it selects the line, as a click does.
    mousePressEvent(event);
    const qsizetype offset = OffsetAt(event->position().toPoint() + viewport()->pos());
    const int line = LineAtOffset(offset);
    if (line < 0) {
        return;
    }
    const qsizetype column = offset - lineStarts_[static_cast<std::size_t>(line)];
    // Within its fixed part alone: a typed part is never part of the figure.
    qsizetype partStart = 0;
    const QString printed = Line(line);
    qsizetype partEnd = printed.size();
    for (const TextSpan& span : TypedSpans(line)) {
        if (column >= span.start && column < span.end) {
            return;
        }
        if (span.end <= column) {
            partStart = span.end;
        } else {
            partEnd = std::min(partEnd, span.start);
        }
    }
    const QStringView part = QStringView(printed).sliced(partStart, partEnd - partStart);
    const auto [start, end] = FigureAround(part, column - partStart);
    if (start < end) {
        selectionAnchor_ = selectionEnd_ = -1;
        figureLine_ = line;
        figureStart_ = partStart + start;
        figureEnd_ = partStart + end;
        viewport()->update();
    }
}

void PrintArea::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
        return;
    }
    struct ScrollKey {
        int key;
        Qt::Orientation bar;
        QAbstractSlider::SliderAction action;
    };
    static constexpr ScrollKey ScrollKeys[] = {
        {Qt::Key_Up, Qt::Vertical, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Down, Qt::Vertical, QAbstractSlider::SliderSingleStepAdd},
        {Qt::Key_PageUp, Qt::Vertical, QAbstractSlider::SliderPageStepSub},
        {Qt::Key_PageDown, Qt::Vertical, QAbstractSlider::SliderPageStepAdd},
        {Qt::Key_Home, Qt::Vertical, QAbstractSlider::SliderToMinimum},
        {Qt::Key_End, Qt::Vertical, QAbstractSlider::SliderToMaximum},
        {Qt::Key_Left, Qt::Horizontal, QAbstractSlider::SliderSingleStepSub},
        {Qt::Key_Right, Qt::Horizontal, QAbstractSlider::SliderSingleStepAdd},
    };
    for (const ScrollKey& scroll : ScrollKeys) {
        if (event->key() == scroll.key && (event->modifiers() & ~Qt::KeypadModifier) == 0) {
            (scroll.bar == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar())
                ->triggerAction(scroll.action);
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void PrintArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(tr("&Copy"), this, &PrintArea::Copy)->setShortcut(QKeySequence::Copy);
    menu.exec(event->globalPos());
}

void PrintArea::paintEvent(QPaintEvent* event) {
    // Called for the viewport: the frame around it is the style's.
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const int spacing = metrics.lineSpacing();
    const int scrolled = verticalScrollBar()->value();
    const int first = std::max(0, (event->rect().top() + scrolled) / std::max(spacing, 1));
    const int last =
        std::min(LineCount() - 1, (event->rect().bottom() + scrolled) / std::max(spacing, 1));
    const int firstSelected = std::min(selectionAnchor_, selectionEnd_);
    const int lastSelected = std::max(selectionAnchor_, selectionEnd_);
    for (int i = first; i <= last; ++i) {
        const QRect rect = LineRect(i).translated(-viewport()->pos());
        const bool selected = selectionAnchor_ >= 0 && i >= firstSelected && i <= lastSelected;
        if (selected) {
            painter.fillRect(rect, palette().brush(QPalette::Highlight));
        }
        const QString drawn = DrawnLineAt(i).text;
        const QPoint baseline(rect.left(), rect.top() + metrics.ascent());
        painter.setPen(
            palette().color(selected ? QPalette::HighlightedText : QPalette::WindowText));
        painter.drawText(baseline, drawn);
        if (i == figureLine_) {
            const qsizetype lineStart = lineStarts_[static_cast<std::size_t>(i)];
            const QRect figure = CharacterRect(lineStart + figureStart_)
                                     .united(CharacterRect(lineStart + figureEnd_ - 1))
                                     .translated(-viewport()->pos());
            painter.save();
            painter.fillRect(figure, palette().brush(QPalette::Highlight));
            painter.setClipRect(figure);
            painter.setPen(palette().color(QPalette::HighlightedText));
            painter.drawText(baseline, drawn);
            painter.restore();
        }
    }
}

} // namespace rental::windows
