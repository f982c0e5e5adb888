#include "windows/controls/line_isolation.h"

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

} // namespace rental::windows
