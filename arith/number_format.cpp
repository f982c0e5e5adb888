#include "arith/number_format.h"

#include <langinfo.h>
#include <locale.h>

namespace rental {

// Read through a locale object of our own, so that the process's locale stays as it is.
NumberFormat NumberFormatOfLocale(const char* localeName) {
    NumberFormat format;
    locale_t numeric = newlocale(LC_NUMERIC_MASK, localeName, static_cast<locale_t>(nullptr));
    if (numeric == static_cast<locale_t>(nullptr)) {
        return format; // an unknown locale name: keep "." and ","
    }
    const std::string decimal = nl_langinfo_l(RADIXCHAR, numeric);
    const std::string group = nl_langinfo_l(THOUSEP, numeric);
    freelocale(numeric);

    if (!decimal.empty()) {
        format.decimalSeparator = decimal;
    }
    if (!group.empty() && group != format.decimalSeparator) {
        format.groupSeparator = group;
    } else {
        // The C locale groups nothing; take the grouping that goes with its separator.
        format.groupSeparator.assign(1, format.decimalSeparator == "," ? '.' : ',');
    }
    return format;
}

const NumberFormat& UserNumberFormat() {
    static const NumberFormat format = NumberFormatOfLocale("");
    return format;
}

} // namespace rental
