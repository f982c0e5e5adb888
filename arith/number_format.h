#pragma once

// The separators that numbers are read and written with, and where the user's come from.

#include <string>

namespace rental {

/// The decimal and digit-group separators the conversions honour (UTF-8, may be multi-byte).
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
};

/// The separators of the numeric locale with this name ("" for the one the environment names
/// through LC_ALL, LC_NUMERIC, LANG). Where the locale groups nothing (the C locale), ","
/// groups digits beside a "." decimal separator and "." beside ","; an unknown name gives "."
/// and ",".
NumberFormat NumberFormatOfLocale(const char* localeName);

/// The separators of the user's numeric locale, read once.
const NumberFormat& UserNumberFormat();

} // namespace rental
