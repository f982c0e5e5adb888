#include "arith/number_format.h"

#include "arith/number_scanner.h"

#include <climits>
#include <langinfo.h>
#include <locale.h>

namespace rental {
namespace {

// The group sizes of a locale's grouping string: one byte per group, from the decimal
// separator leftwards, the last repeating; CHAR_MAX (or a negative byte) ends grouping. An
// empty string or a first size of 0 is no grouping at all.
std::vector<unsigned> GroupSizesOf(std::string_view grouping) {
    std::vector<unsigned> sizes;
    for (const char size : grouping) {
        if (size == CHAR_MAX || size < 0) {
            sizes.push_back(0);
            break;
        }
        sizes.push_back(static_cast<unsigned>(size));
    }
    return sizes;
}

// Whether a separator is one well-formed character that no number is read with.
bool IsSeparator(std::string_view separator, bool blankAllowed) {
    const std::optional<char32_t> character = detail::NonDigitCharacter(separator);
    if (!character) {
        return false; // empty, malformed, more than one character, or a digit
    }
    const char32_t c = *character;
    const bool blank = c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
    return c >= U' ' && c != 0x7F && (blankAllowed || !blank) && c != U'+' && c != U'-' &&
           c != U'\u2212' && c != U'e' && c != U'E';
}

} // namespace

NumberFormat NumberFormatOf(std::string_view decimalSeparator, std::string_view groupSeparator,
                            std::string_view grouping) {
    NumberFormat format;
    if (IsSeparator(decimalSeparator, false)) {
        format.decimalSeparator = decimalSeparator;
    }
    const std::vector<unsigned> sizes = GroupSizesOf(grouping);
    if (IsSeparator(groupSeparator, true) && groupSeparator != format.decimalSeparator &&
        !sizes.empty() && sizes[0] != 0) {
        format.groupSeparator = groupSeparator;
        format.groupSizes = sizes;
    } else {
        // The locale groups nothing (the C locale): the grouping that goes with its separator,
        // in threes.
        format.groupSeparator.assign(1, format.decimalSeparator == "," ? '.' : ',');
    }
    return format;
}

// Read through a locale object of our own, so that the process's locale stays as it is.
NumberFormat NumberFormatOfLocale(const char* localeName) {
    locale_t numeric = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return {}; // an unknown locale name: "." and "," in threes
    }
    const NumberFormat format =
        NumberFormatOf(nl_langinfo_l(RADIXCHAR, numeric), nl_langinfo_l(THOUSEP, numeric),
                       nl_langinfo_l(GROUPING, numeric));
    freelocale(numeric);
    return format;
}

const NumberFormat& UserNumberFormat() {
    static const NumberFormat format = NumberFormatOfLocale("");
    return format;
}

} // namespace rental
