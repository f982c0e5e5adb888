#pragma once

// Internals of the conversions: a number read from a text as its digits and their
// place, before it becomes a double or Money. Every step is one pass over the text
// into fixed-size buffers, so a pasted megabyte converts in linear time without
// allocating.

#include "conversions.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace rental::detail {

/// The digits of a number as they stand in its text. The ranges may also hold separator or
/// blank bytes between the digits; only ASCII digits count.
struct DecimalText {
    bool negative = false;
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0; ///< saturated far beyond any representable magnitude

    // Kept while parsing, for the common short numbers: the value is
    // leading x 10^(point - significantDigits) whenever significantDigits <= 19.
    std::uint64_t leading = 0;
    std::int64_t significantDigits = 0;
    std::int64_t point = 0; ///< integer places less leading fraction zeros; exponent added last

    void addIntegerDigit(char digit) {
        if (digit != '0' || significantDigits != 0) {
            addSignificant(digit);
            ++point;
        }
    }
    void addFractionDigit(char digit) {
        if (digit == '0' && significantDigits == 0) {
            --point;
        } else {
            addSignificant(digit);
        }
    }
    void addSignificant(char digit) {
        if (significantDigits < 19) {
            leading = leading * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        ++significantDigits;
    }
};

/// The whole text as one number with the given separators, or nothing when it is not one.
std::optional<DecimalText> ParseStrict(std::string_view text, const NumberFormat& format);

/// The longest number at the start of the text once spaces, tabs and line feeds are skipped,
/// or nothing when no digit can be read.
std::optional<DecimalText> ParseLenient(std::string_view text);

/// The value nearest to the number; nothing when its magnitude is beyond the double range.
/// Magnitudes below the smallest double give 0.
std::optional<double> ToDouble(const DecimalText& number);

/// The number in ten-thousandths, rounded half to even; nothing when beyond the Money range.
std::optional<std::int64_t> ToTenThousandths(const DecimalText& number);

} // namespace rental::detail
