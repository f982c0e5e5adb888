#include "arith/number_format.h"

#include <climits>
#include <langinfo.h>
#include <locale.h>

namespace rental {
namespace {

// The group sizes of a locale's grouping string: one byte per group, from the decimal
// separator leftwards, the last repeating; CHAR_MAX (or a negative byte) ends grouping. An
// empty string or a first size of 0 is no grouping at all.
std::vector<unsigned> GroupSizesOf(const char* grouping) {
    std::vector<unsigned> sizes;
    for (const char* size = grouping; *size != '\0'; ++size) {
        if (*size == CHAR_MAX || *size < 0) {
            sizes.push_back(0);
            break;
        }
        sizes.push_back(static_cast<unsigned>(*size));
    }
    return sizes;
}

} // namespace

// Read through a locale object of our own, so that the process's locale stays as it is.
NumberFormat NumberFormatOfLocale(const char* localeName) {
    NumberFormat format;
    locale_t numeric = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return format; // an unknown locale name: keep "." and "," in threes
    }
    const std::string decimal = nl_langinfo_l(RADIXCHAR, numeric);
    const std::string group = nl_langinfo_l(THOUSEP, numeric);
    const std::vector<unsigned> sizes = GroupSizesOf(nl_langinfo_l(GROUPING, numeric));
    freelocale(numeric);

    if (!decimal.empty()) {
        format.decimalSeparator = decimal;
    }
    if (!group.empty() && group != format.decimalSeparator && !sizes.empty() && sizes[0] != 0) {
        format.groupSeparator = group;
        format.groupSizes = sizes;
    } else {
        // The locale groups nothing (the C locale): the grouping that goes with its separator,
        // in threes.
        format.groupSeparator.assign(1, format.decimalSeparator == "," ? '.' : ',');
    }
    return format;
}

const NumberFormat& UserNumberFormat() {
    static const NumberFormat format = NumberFormatOfLocale("");
    return format;
}

} // namespace rental
