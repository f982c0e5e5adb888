#include "windows/controls/typed_text.h"

#include <algorithm>
#include <vector>

namespace rental::windows {

namespace {

// The closers of Unicode's explicit directional formatting (UAX #9), and the isolate around
// a typed text.
constexpr QChar PopDirectionalFormatting(0x202C);
constexpr QChar LeftToRightIsolate(0x2066);
constexpr QChar PopDirectionalIsolate(0x2069);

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
    shown += LeftToRightIsolate;
    std::vector<QChar> closers; // of what the text opened, innermost last
    for (QChar character : typed) {
        switch (character.direction()) {
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
            closers.push_back(PopDirectionalFormatting);
            break;
        case QChar::DirPDF:
            if (closers.empty() || closers.back() != PopDirectionalFormatting) {
                continue;
            }
            closers.pop_back();
            break;
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
            closers.push_back(PopDirectionalIsolate);
            break;
        case QChar::DirPDI: {
            // Ends the innermost open isolate and every embedding opened inside it.
            const auto isolate = std::find(closers.rbegin(), closers.rend(), PopDirectionalIsolate);
            if (isolate == closers.rend()) {
                continue;
            }
            closers.erase(std::prev(isolate.base()), closers.end());
            break;
        }
        case QChar::DirB:
            character = QLatin1Char(' ');
            break;
        default:
            break;
        }
        shown += character;
    }
    for (auto closer = closers.rbegin(); closer != closers.rend(); ++closer) {
        shown += *closer;
    }
    shown += PopDirectionalIsolate;
    return shown;
}

} // namespace rental::windows
