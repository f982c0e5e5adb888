#include "windows/controls/line_isolation.h"

#include "windows/controls/typed_text.h"

#include <QFontMetrics>
#include <algorithm>

namespace rental::windows {

namespace {

// A part longer than the limit keeps its start (what a left-to-right part shows) and its
// end (what a right-to-left part shows).
QString Bounded(QStringView part) {
    if (part.size() <= DrawnPartLimit) {
        return part.toString();
    }
    return HeadOf(part, DrawnPartLimit / 2).toString().append(TailOf(part, DrawnPartLimit / 2));
}

// How many characters the two texts share from their start.
qsizetype SharedStart(QStringView a, QStringView b) {
    const auto [endA, endB] = std::ranges::mismatch(a, b);
    return endA - a.begin();
}

constexpr QChar Ellipsis(0x2026);

// The line with each typed part drawn as shown holds it (before isolation).
DrawnLine Assemble(const QString& line, const QList<TextSpan>& typedSpans,
                   const QList<QString>& shown) {
    DrawnLine drawn;
    const auto addFixed = [&](qsizetype start, qsizetype end) {
        const QStringView part = QStringView(line).sliced(start, end - start);
        const QString bounded = Bounded(part);
        drawn.parts.append({start, drawn.text.size(), SharedStart(bounded, part)});
        drawn.text += bounded;
    };
    qsizetype position = 0;
    for (qsizetype i = 0; i < typedSpans.size(); ++i) {
        const TextSpan& span = typedSpans.at(i);
        addFixed(position, span.start);
        const QStringView part = QStringView(line).sliced(span.start, span.end - span.start);
        // The isolate's opener comes first.
        drawn.parts.append({span.start, drawn.text.size() + 1, SharedStart(shown.at(i), part)});
        drawn.text += Isolated(shown.at(i));
        position = span.end;
    }
    addFixed(position, line.size());
    return drawn;
}

// Each typed part of the line, cut to the limit.
QList<QString> BoundedTypedParts(const QString& line, const QList<TextSpan>& typedSpans) {
    QList<QString> parts;
    for (const TextSpan& span : typedSpans) {
        parts.append(Bounded(QStringView(line).sliced(span.start, span.end - span.start)));
    }
    return parts;
}

} // namespace

DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans) {
    return Assemble(line, typedSpans, BoundedTypedParts(line, typedSpans));
}

DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans,
                   const QFontMetrics& metrics, int width) {
    QList<QString> shown = BoundedTypedParts(line, typedSpans);
    DrawnLine drawn = Assemble(line, typedSpans, shown);
    const int ellipsisWidth = metrics.horizontalAdvance(Ellipsis);
    for (qsizetype i = 0; i < shown.size() && metrics.horizontalAdvance(drawn.text) > width; ++i) {
        const QString whole = shown.at(i);
        shown[i].clear();
        int room = width - metrics.horizontalAdvance(Assemble(line, typedSpans, shown).text);
        shown[i] = Ellipsis; // the least a typed part is drawn as
        // The parts are measured apart, the line as one: a few tries absorb the difference.
        for (int tries = 0; tries < 3 && room > ellipsisWidth; ++tries) {
            const QString shortened = metrics.elidedText(whole, Qt::ElideRight, room);
            QList<QString> candidate = shown;
            candidate[i] = shortened;
            const int excess =
                metrics.horizontalAdvance(Assemble(line, typedSpans, candidate).text) - width;
            if (excess <= 0) {
                shown[i] = shortened;
                break;
            }
            room -= excess;
        }
        drawn = Assemble(line, typedSpans, shown);
    }
    return drawn;
}

} // namespace rental::windows
