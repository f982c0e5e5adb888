#include "windows/controls/line_isolation.h"

#include <QFontMetrics>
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
    if (part.size() <= DrawnPartLimit) {
        return part.toString();
    }
    constexpr qsizetype half = DrawnPartLimit / 2;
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

} // namespace

DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans) {
    QList<QString> shown;
    for (const TextSpan& span : typedSpans) {
        shown.append(Bounded(QStringView(line).sliced(span.start, span.end - span.start)));
    }
    return Assemble(line, typedSpans, shown);
}

DrawnLine DrawLine(const QString& line, const QList<TextSpan>& typedSpans,
                   const QFontMetrics& metrics, int width) {
    QList<QString> shown;
    for (const TextSpan& span : typedSpans) {
        shown.append(Bounded(QStringView(line).sliced(span.start, span.end - span.start)));
    }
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
