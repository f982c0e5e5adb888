/*
 * Keeps every printed line in one text, text_, with a line break after each line, and stores each
 * line's start offset in lineStarts_. It also keeps each line's typed spans, relative to that
 * line, in typedSpans_, with firstTypedSpans_ holding the index of each line's first span.
 * Painting and hit tests never cache the drawn form: DrawnLineAt reruns DrawLine at the current
 * font and viewport width, and DrawnPart offsets map between text_ and the drawn text. A selection
 * is either a range of whole lines (selectionAnchor_ and selectionEnd_) or one figure (figure_).
 * SelectLines always clears the figure, so only one kind is kept at a time.
 */
#include "windows/controls/print_area.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/text_offsets.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
#include <ranges>
#include <utility>

namespace rental::windows {

namespace {

// The figure of text around the offset, [start, end): digits of any script, a separator (a
// punctuation mark but '-') between two digits, and a sign before the first digit; empty where
// the character there is none of a figure's.
std::pair<qsizetype, qsizetype> FigureAround(QStringView text, qsizetype offset) {
    // Accepts the ASCII hyphen-minus and U+2212 MINUS SIGN as signs.
    const auto isSign = [](QChar character) { return character == u'-' || character == u'\u2212'; };
    const auto digitAt = [&](qsizetype i) {
        return i >= 0 && i < text.size() && text[i].isDigit();
    };
    // A separator counts only between two digits, so "1,250.00" is one figure while a trailing "."
    // is left out. text[i] is read only after both neighbours are checked as digits, so i is
    // always in range.
    const auto inFigure = [&](qsizetype i) {
        return digitAt(i) ||
               (digitAt(i - 1) && digitAt(i + 1) && text[i].isPunct() && text[i] != u'-');
    };
    // A click on a sign that directly precedes a digit moves to that digit, and the backward step
    // below then takes the sign back in.
    if (offset < text.size() && isSign(text[offset]) && digitAt(offset + 1)) {
        ++offset;
    }
    // Also covers an offset at the very end of the text, where digitAt is false.
    if (!inFigure(offset)) {
        return {offset, offset};
    }
    qsizetype start = offset;
    while (inFigure(start - 1)) {
        --start;
    }
    // Walking back always stops on a digit, so a sign is taken only right before the first digit.
    // In "Total −1,250.00", a click on '2' gives start at '−' and end after the last '0'.
    if (start > 0 && isSign(text[start - 1])) {
        --start;
    }
    qsizetype end = offset + 1;
    while (inFigure(end)) {
        ++end;
    }
    return {start, end};
}

// What screen readers get of a PrintArea: a read-only text of many lines holding every printed
// line, also those scrolled out of view, whose caret stands at the start of the newest line. So
// a screen reader says, as the area comes into focus, its name and the newest line, not every
// line of a long day. No scroll bars as children: a reader scrolls with scrollToSubstring.
class PrintAreaAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PrintAreaAccessible(PrintArea* area)
        : QAccessibleWidget(area, QAccessible::EditableText) {}

    // Hands out this same object as the text interface, so both bases answer through one area().
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) {
            return static_cast<QAccessibleTextInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Value ? area()->Text() : QAccessibleWidget::text(kind);
    }

    // Read-only text: no selection; the caret does not move.
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // For "ab\ncde\n", characterCount is 7 and the last line "cde" has size 3, so the caret is 7 −
    // 3 − 1 = 3, the start of "cde".
    int cursorPosition() const override {
        // The newest line ends the text, with its line break.
        const int lines = area()->LineCount();
        return lines == 0 ? 0
                          : characterCount() - static_cast<int>(area()->Line(lines - 1).size()) - 1;
    }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        // Offsets come from other programs: a range outside the text is refused.
        return IsTextRange(startOffset, endOffset, characterCount())
                   ? area()->Text().sliced(startOffset, endOffset - startOffset)
                   : QString();
    }
    int characterCount() const override { return static_cast<int>(area()->Text().size()); }
    // CharacterRect is in area coordinates; only its corner is mapped to the screen, and an empty
    // rect stays empty.
    QRect characterRect(int offset) const override {
        const QRect local = area()->CharacterRect(offset);
        return local.isValid() ? QRect(area()->mapToGlobal(local.topLeft()), local.size())
                               : QRect();
    }
    // A -1 from OffsetAt, meaning no character at the point, passes through unchanged.
    int offsetAtPoint(const QPoint& point) const override {
        return static_cast<int>(area()->OffsetAt(area()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int endIndex) override {
        // LineAtOffset itself returns -1 outside the text, so calling it before the range check
        // does no harm.
        const int line = area()->LineAtOffset(startIndex);
        if (IsTextRange(startIndex, endIndex, characterCount()) && line >= 0) {
            area()->ScrollToLine(line);
        }
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        OneRunOfAttributes(offset, characterCount(), startOffset, endOffset);
        return {};
    }

private:
    PrintArea* area() const { return static_cast<PrintArea*>(widget()); }
};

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
}

// For "ab\ncde\n" with starts 0 and 3, LineEnd(0) is 3 and LineEnd(1) is 7; the line break is
// included in each.
qsizetype PrintArea::LineEnd(int line) const {
    return line + 1 < LineCount() ? lineStarts_[line + 1] : text_.size();
}

QString PrintArea::Line(int line) const {
    const qsizetype start = lineStarts_.at(line);
    // The − 1 drops the line break: Line(1) is sliced(3, 7 − 1 − 3) = "cde". line must lie in [0,
    // LineCount()).
    return text_.sliced(start, LineEnd(line) - 1 - start);
}

QList<TextSpan> PrintArea::TypedSpans(int line) const {
    const qsizetype first = firstTypedSpans_.at(line);
    // A line's spans run up to where the next line's spans begin; the last line's run to the end
    // of typedSpans_.
    const qsizetype end = line + 1 < LineCount() ? firstTypedSpans_[line + 1] : typedSpans_.size();
    return typedSpans_.sliced(first, end - first);
}

DrawnLine PrintArea::DrawnLineAt(int line) const {
    // Recomputed on every call, so a resize or font change shows at once, at the cost of a
    // DrawLine per use.
    return DrawLine(Line(line), TypedSpans(line), fontMetrics(), viewport()->width());
}

QRect PrintArea::LineRect(int line) const {
    const int spacing = fontMetrics().lineSpacing();
    const QPoint origin =
        viewport()->pos() - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // The rect is at least widestNarrowest_ wide, so a line drawn wider than the viewport is still
    // covered when scrolled sideways.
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
    const qsizetype column = offset - lineStarts_[line];
    const DrawnLine drawn = DrawnLineAt(line);
    // The last part that starts at or before the column; the first starts at the line's start.
    const auto part = std::find_if(drawn.parts.rbegin(), drawn.parts.rend(),
                                   [column](const DrawnPart& p) { return p.lineStart <= column; });
    if (column - part->lineStart >= part->shown) {
        return {}; // shortened away or cut, or the line break
    }
    // Index in the drawn text; drawnStart already counts any isolate marks or "…" that come before
    // the part.
    const qsizetype at = part->drawnStart + column - part->lineStart;
    const QFontMetrics metrics = fontMetrics();
    const QRect lineRect = LineRect(line);
    return {lineRect.left() + metrics.horizontalAdvance(drawn.text, static_cast<int>(at)),
            lineRect.top(), metrics.horizontalAdvance(drawn.text.at(at)), lineRect.height()};
}

qsizetype PrintArea::OffsetAt(QPoint point) const {
    if (!viewport()->geometry().contains(point) || lineStarts_.isEmpty()) {
        return -1;
    }
    // LineAtY clamps to the last line, so the LineRect check below is what rejects points under
    // the lines.
    const int line = LineAtY(point.y() - viewport()->y());
    const QRect lineRect = LineRect(line);
    if (!lineRect.contains(point)) {
        return -1;
    }
    const DrawnLine drawn = DrawnLineAt(line);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - lineRect.left();
    // Left edges grow with i, which partition_point needs. With left edges 10, 18, 26 and x = 20,
    // the predicate holds for i = 0 (18 ≤ 20) and fails for i = 1 (26 > 20), so at = 1;
    // leftEdge(1) = 18 ≤ 20, so column 1 of the part is returned.
    for (const DrawnPart& part : drawn.parts) {
        const auto leftEdge = [&](qsizetype i) {
            return metrics.horizontalAdvance(drawn.text, static_cast<int>(part.drawnStart + i));
        };
        // The first character of the part whose right edge lies past the point.
        const qsizetype at =
            *std::ranges::partition_point(std::views::iota(qsizetype{0}, part.shown),
                                          [&](qsizetype i) { return leftEdge(i + 1) <= x; });
        if (at < part.shown && leftEdge(at) <= x) {
            return lineStarts_[line] + part.lineStart + at;
        }
    }
    // Reached on "…", on isolate marks, on cut text and past a line's end.
    return -1;
}

void PrintArea::Print(const QString& text, const QList<TextSpan>& typedSpans) {
    // Each line break ends a line; a text without a final one still ends its line.
    qsizetype lineStart = 0;
    // Runs at least once, so "" prints one empty line; "a\nb" prints two lines, while "a\n" prints
    // one, since the final break ends "a" without starting a new line.
    do {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), lineStart);
        const qsizetype lineEnd = lineBreak < 0 ? text.size() : lineBreak;
        const qsizetype offset = text_.size();
        text_ += QStringView(text).sliced(lineStart, lineEnd - lineStart);
        text_ += QLatin1Char('\n');
        lineStarts_.append(offset);
        firstTypedSpans_.append(typedSpans_.size());
        // typedSpans are offsets into the whole text: each is clipped to this line and made
        // relative to its start, so a span that crosses a break is split between lines.
        for (const TextSpan& span : typedSpans) {
            const qsizetype start = std::max(span.start, lineStart);
            const qsizetype end = std::min(span.end, lineEnd);
            if (start < end) {
                typedSpans_.append({start - lineStart, end - lineStart});
            }
        }
        // NarrowestWidth reads the line back from text_, so the line must be stored first;
        // widestNarrowest_ only grows until Clear or a font change.
        widestNarrowest_ = std::max(widestNarrowest_, NarrowestWidth(LineCount() - 1));
        // The range must cover the new line before ScrollToLine sets a value, since a scroll bar
        // clamps its value to its range.
        UpdateScrollBars();
        ScrollToLine(LineCount() - 1); // the newest line comes into view
        viewport()->update();
        if (QAccessible::isActive()) {
            // One insert event per line: the new line with its break, from offset to the end of
            // text_.
            QAccessibleTextInsertEvent event(this, static_cast<int>(offset), text_.sliced(offset));
            QAccessible::updateAccessibility(&event);
        }
        lineStart = lineEnd + 1;
    } while (lineStart < text.size());
}

void PrintArea::Clear() {
    // Keeps the old text for the remove event; no event is sent when nothing had been printed.
    const QString discarded = std::exchange(text_, QString());
    lineStarts_.clear();
    typedSpans_.clear();
    firstTypedSpans_.clear();
    widestNarrowest_ = 0;
    // Also clears any figure and repaints.
    SelectLines(-1, -1);
    UpdateScrollBars();
    if (QAccessible::isActive() && !discarded.isEmpty()) {
        QAccessibleTextRemoveEvent event(this, 0, discarded);
        QAccessible::updateAccessibility(&event);
    }
}

int PrintArea::NarrowestWidth(int line) const {
    const QFontMetrics metrics = fontMetrics();
    // Width 0 makes DrawLine shorten every typed part to "…", the narrowest form of the line.
    return metrics.horizontalAdvance(DrawLine(Line(line), TypedSpans(line), metrics, 0).text);
}

void PrintArea::UpdateScrollBars() {
    const int spacing = fontMetrics().lineSpacing();
    const QSize room = viewport()->size();
    QScrollBar* vertical = verticalScrollBar();
    // Scrolls by whole content height minus the view, never below 0; 30 lines of 20 px in a 100 px
    // view give a range of 500.
    vertical->setRange(0, std::max(0, LineCount() * spacing - room.height()));
    vertical->setPageStep(room.height());
    vertical->setSingleStep(spacing);
    QScrollBar* horizontal = horizontalScrollBar();
    // Lines shrink to the viewport width down to their narrowest, so sideways scrolling is needed
    // only past widestNarrowest_, e.g. 900 − 600 = 300.
    horizontal->setRange(0, std::max(0, widestNarrowest_ - room.width()));
    horizontal->setPageStep(room.width());
    horizontal->setSingleStep(spacing);
}

QString PrintArea::SelectedText() const {
    // A figure takes precedence; otherwise the lines run from the lower index to the higher,
    // breaks included.
    if (figure_.start < figure_.end) {
        return text_.sliced(figure_.start, figure_.end - figure_.start);
    }
    if (selectionAnchor_ < 0) {
        return {};
    }
    const qsizetype start = lineStarts_[std::min(selectionAnchor_, selectionEnd_)];
    return text_.sliced(start, LineEnd(std::max(selectionAnchor_, selectionEnd_)) - start);
}

int PrintArea::LineAtY(int y) const {
    const int spacing = fontMetrics().lineSpacing();
    // The spacing check avoids division by zero; the result is clamped to [0, LineCount() − 1],
    // and to 0 with no lines.
    const int line = spacing > 0 ? (y + verticalScrollBar()->value()) / spacing : 0;
    return std::clamp(line, 0, std::max(LineCount() - 1, 0));
}

int PrintArea::LineUnder(int y) const {
    const int line = LineAtY(y);
    const QRect rect = LineRect(line).translated(-viewport()->pos());
    // -1 below the last line (the clamped line's rect misses y) and with no lines at all (0 < 0
    // fails).
    return line < LineCount() && y >= rect.top() && y <= rect.bottom() ? line : -1;
}

void PrintArea::SelectLines(int anchor, int end) {
    selectionAnchor_ = anchor;
    selectionEnd_ = end;
    figure_ = {0, 0};
    viewport()->update();
}

// With nothing selected, everything printed is copied; with nothing printed, the clipboard is left
// as it was.
void PrintArea::Copy() const {
    const QString selected = SelectedText();
    const QString& copied = selected.isEmpty() ? text_ : selected;
    if (!copied.isEmpty()) {
        QGuiApplication::clipboard()->setText(copied);
    }
}

void PrintArea::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges and page steps depend on the viewport size.
    UpdateScrollBars();
}

void PrintArea::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Every line's narrowest width depends on the font, so the widest is rebuilt from all lines.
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
    const int line = LineUnder(help->pos().y());
    // Drawn with no width limit: isolated and cut to DrawnPartLimit, but never shortened with "…".
    const DrawnLine whole = line >= 0 ? DrawLine(Line(line), TypedSpans(line)) : DrawnLine{};
    if (line >= 0 && fontMetrics().horizontalAdvance(whole.text) > viewport()->width()) {
        // As plain text, whatever the line holds.
        QToolTip::showText(
            help->globalPos(),
            QStringLiteral("<p style='white-space:pre'>%1</p>").arg(whole.text.toHtmlEscaped()),
            viewport(), LineRect(line).translated(-viewport()->pos()));
    } else {
        QToolTip::hideText();
        event->ignore();
    }
    return true;
}

void PrintArea::mousePressEvent(QMouseEvent* event) {
    QAbstractScrollArea::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // A press below the lines sets the anchor to -1, which clears both selection kinds.
        const int line = LineUnder(event->position().toPoint().y()); // none below the lines
        SelectLines(line, line);
    }
}

void PrintArea::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0 && selectionAnchor_ >= 0) {
        // LineAtY clamps, so dragging past either end keeps the first or last line selected.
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
    // The event is in viewport coordinates, and OffsetAt takes area coordinates.
    const qsizetype offset = OffsetAt(event->position().toPoint() + viewport()->pos());
    const int line = LineAtOffset(offset);
    if (line < 0) {
        return;
    }
    const qsizetype lineStart = lineStarts_[line];
    const qsizetype column = offset - lineStart;
    // Within its fixed part alone: a typed part is never part of the figure.
    qsizetype partStart = 0;
    qsizetype partEnd = LineEnd(line) - 1 - lineStart;
    // Spans are in order: each one before the column moves partStart to its end, and each one
    // after it can only narrow partEnd. In "Amount 45.00 for ABC" with ABC typed at [17, 20), a
    // click at column 8 searches [0, 17) and finds "45.00".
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
    const auto [start, end] = FigureAround(
        QStringView(text_).sliced(lineStart + partStart, partEnd - partStart), column - partStart);
    if (start < end) {
        SelectLines(-1, -1);
        // Converted from slice offsets back to offsets of text_.
        figure_ = {lineStart + partStart + start, lineStart + partStart + end};
    }
}

void PrintArea::keyPressEvent(QKeyEvent* event) {
    // Up, Down, Page Up, Page Down, Left and Right scroll as in any scroll area.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == 0;
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (plain && event->key() == Qt::Key_Home) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    } else if (plain && event->key() == Qt::Key_End) {
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void PrintArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // The shortcut is shown only as a hint; the key itself is handled in keyPressEvent.
    menu.addAction(tr("&Copy"), this, &PrintArea::Copy)->setShortcut(QKeySequence::Copy);
    menu.exec(event->globalPos());
}

void PrintArea::paintEvent(QPaintEvent* event) {
    // Called for the viewport: the frame around it is the style's.
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    // At least 1 so the row division below cannot divide by zero.
    const int spacing = std::max(metrics.lineSpacing(), 1);
    const int scrolled = verticalScrollBar()->value();
    // With spacing 20, scroll 45 and a repaint from y = 0, the first row is 45 / 20 = 2; last
    // becomes -1 with no lines, so the loop does not run.
    const int first = std::max(0, (event->rect().top() + scrolled) / spacing);
    const int last = std::min(LineCount() - 1, (event->rect().bottom() + scrolled) / spacing);
    const int firstSelected = std::min(selectionAnchor_, selectionEnd_);
    const int lastSelected = std::max(selectionAnchor_, selectionEnd_);
    const int figureLine = figure_.start < figure_.end ? LineAtOffset(figure_.start) : -1;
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
        if (i == figureLine) {
            // CharacterRect is in area coordinates; the union of the first and last characters
            // covers the figure, and the line is drawn again clipped to it in highlight colours.
            const QRect figure = CharacterRect(figure_.start)
                                     .united(CharacterRect(figure_.end - 1))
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
