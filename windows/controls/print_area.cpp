#include "windows/controls/print_area.h"

#include "windows/controls/accessible_factory.h"
#include "windows/controls/print_area_accessible.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace rental::windows {

namespace {

// Unicode's explicit directional formatting characters (UAX #9).
constexpr char16_t LeftToRightEmbedding = 0x202A;
constexpr char16_t RightToLeftEmbedding = 0x202B;
constexpr char16_t PopDirectionalFormatting = 0x202C;
constexpr char16_t LeftToRightOverride = 0x202D;
constexpr char16_t RightToLeftOverride = 0x202E;
constexpr char16_t LeftToRightIsolate = 0x2066;
constexpr char16_t RightToLeftIsolate = 0x2067;
constexpr char16_t FirstStrongIsolate = 0x2068;
constexpr char16_t PopDirectionalIsolate = 0x2069;

// A part longer than the limit keeps its start (what a left-to-right part shows) and its
// end (what a right-to-left part shows), without splitting a surrogate pair.
QString Bounded(QStringView part) {
    if (part.size() <= PrintArea::DrawnPartLimit) {
        return part.toString();
    }
    constexpr qsizetype half = PrintArea::DrawnPartLimit / 2;
    qsizetype headEnd = half;
    if (part[headEnd - 1].isHighSurrogate()) {
        --headEnd;
    }
    qsizetype tailStart = part.size() - half;
    if (part[tailStart].isLowSurrogate()) {
        ++tailStart;
    }
    QString bounded = part.first(headEnd).toString();
    bounded += part.sliced(tailStart);
    return bounded;
}

// The typed part in a left-to-right isolate, the line's own direction, so that names in
// every script draw as they would inline, with what it opens closed inside, so nothing it holds
// reaches the text around it: a closer without an opener in the part is dropped (a PDI would end
// the isolate early), and a paragraph separator, which would end every embedding and isolate, is
// drawn as a space.
QString Isolated(QStringView part) {
    QString drawn;
    drawn.reserve(part.size() + 2);
    drawn += QChar(LeftToRightIsolate);
    std::vector<char16_t> closers; // of what the part opened, innermost last
    for (QChar character : part) {
        switch (character.unicode()) {
        case LeftToRightEmbedding:
        case RightToLeftEmbedding:
        case LeftToRightOverride:
        case RightToLeftOverride:
            closers.push_back(PopDirectionalFormatting);
            break;
        case PopDirectionalFormatting:
            if (closers.empty() || closers.back() != PopDirectionalFormatting) {
                continue;
            }
            closers.pop_back();
            break;
        case LeftToRightIsolate:
        case RightToLeftIsolate:
        case FirstStrongIsolate:
            closers.push_back(PopDirectionalIsolate);
            break;
        case PopDirectionalIsolate: {
            // Ends the innermost open isolate and every embedding opened inside it.
            const auto isolate = std::find(closers.rbegin(), closers.rend(), PopDirectionalIsolate);
            if (isolate == closers.rend()) {
                continue;
            }
            closers.erase(std::prev(isolate.base()), closers.end());
            break;
        }
        default:
            if (character.direction() == QChar::DirB) {
                character = QLatin1Char(' ');
            }
            break;
        }
        drawn += character;
    }
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) {
        drawn += QChar(*closer);
    }
    drawn += QChar(PopDirectionalIsolate);
    return drawn;
}

} // namespace

QString DrawnLineText(const QString& line, const QList<TextSpan>& typedSpans) {
    QString drawn;
    qsizetype position = 0;
    for (const TextSpan& span : typedSpans) {
        drawn += Bounded(QStringView(line).sliced(position, span.start - position));
        drawn += Isolated(Bounded(QStringView(line).sliced(span.start, span.end - span.start)));
        position = span.end;
    }
    drawn += Bounded(QStringView(line).sliced(position));
    return drawn;
}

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

void PrintArea::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event); // the style draws the frame
    QPainter painter(this);
    painter.save();
    painter.setClipRect(contentsRect());
    painter.setPen(palette().color(QPalette::WindowText));
    const int ascent = fontMetrics().ascent();
    for (int i = 0; i < drawnLines_.size(); ++i) {
        const QRect rect = LineRect(i);
        if (rect.intersects(event->rect())) {
            painter.drawText(QPoint(rect.left(), rect.top() + ascent), drawnLines_.at(i));
        }
    }
    painter.restore();
}

} // namespace rental::windows
