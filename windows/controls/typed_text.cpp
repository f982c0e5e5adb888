#include "windows/controls/typed_text.h"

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

} // namespace

QStringView HeadOf(QStringView text, qsizetype length) {
    if (text.size() <= length) {
        return text;
    }
    if (length > 0 && text[length - 1].isHighSurrogate()) {
        --length;
    }
    return text.first(std::max<qsizetype>(length, 0));
}

QStringView TailOf(QStringView text, qsizetype length) {
    if (text.size() <= length) {
        return text;
    }
    qsizetype start = text.size() - std::max<qsizetype>(length, 0);
    if (start < text.size() && text[start].isLowSurrogate()) {
        ++start;
    }
    return text.sliced(start);
}

QString Isolated(QStringView typed) {
    QString shown;
    shown.reserve(typed.size() + 2);
    shown += QChar(LeftToRightIsolate);
    std::vector<char16_t> closers; // of what the text opened, innermost last
    for (QChar character : typed) {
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
        shown += character;
    }
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) {
        shown += QChar(*closer);
    }
    shown += QChar(PopDirectionalIsolate);
    return shown;
}

} // namespace rental::windows
