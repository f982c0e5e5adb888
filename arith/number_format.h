#pragma once

// The separators that numbers are read and written with, and where the user's come from.

#include <string>
#include <string_view>
#include <vector>

namespace rental {

/// The decimal and digit-group separators the conversions honour (UTF-8, may be multi-byte),
/// and where a group separator may stand.
struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    /// Digits per group, counted from the decimal separator leftwards, as a locale's grouping
    /// gives them: the first is the group next to the separator, the last repeats ({3} is
    /// 1,234,567; {3, 2} is 12,34,567). A 0 at the end stops grouping: the digits left of the
    /// groups before it form one group of any length.
    std::vector<unsigned> groupSizes = {3};
};

/// The format of a locale's numeric data as the C library gives it (its decimal separator,
/// group separator and grouping string). Data a locale should not hold counts as absent: a
/// separator that is not one well-formed character, or that a number could be read with (a
/// digit, a sign, an exponent letter, a control character; for the decimal separator a blank
/// too) gives the C locale's; a group separator like the decimal one, a grouping of 0 or
/// CHAR_MAX groups nothing.
NumberFormat NumberFormatOf(std::string_view decimalSeparator, std::string_view groupSeparator,
                            std::string_view grouping);

/// The separators and grouping of the numeric locale with this name ("" for the one the
/// environment names through LC_ALL, LC_NUMERIC, LANG). Where the locale groups nothing (the C
/// locale), "," groups digits in threes beside a "." decimal separator and "." beside ","; an
/// unknown name gives "." and "," in threes.
NumberFormat NumberFormatOfLocale(const char* localeName);

/// The separators of the user's numeric locale, read once.
const NumberFormat& UserNumberFormat();

} // namespace rental
