#pragma once

// Internals of the conversions: a number read from a text as its digits and their
// place, before it becomes a double or Money. Every step is one pass over the text
// into fixed-size buffers, so a pasted megabyte converts in linear time without
// allocating.

#include "arith/number_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rental::detail {

/// The digits of a number as they stand in its text. The ranges may also hold separator or
/// blank bytes between the digits; only digits of the number's script count.
struct DecimalText {
    bool negative = false;
    /// The number's script, as the zero of its digits (U+0030 for ASCII).
    char32_t zero = U'0';
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0; ///< saturated far beyond any representable magnitude
    bool hasExponent = false;  ///< an exponent is written, "E0" too

    // Kept while parsing, for the common short numbers: the value is
    // leading x 10^(point - significantDigits) whenever significantDigits <= 19.
    std::uint64_t leading = 0;
    std::int64_t significantDigits = 0;
    std::int64_t point = 0; ///< integer places less leading fraction zeros; exponent added last

    // Each takes a digit's value, 0 to 9, whatever its script.
    void addIntegerDigit(unsigned value) {
        if (value != 0 || significantDigits != 0) {
            addSignificant(value);
            ++point;
        }
    }
    void addFractionDigit(unsigned value) {
        if (value == 0 && significantDigits == 0) {
            --point;
        } else {
            addSignificant(value);
        }
    }
    void addSignificant(unsigned value) {
        if (significantDigits < 19) {
            leading = leading * 10 + value;
        }
        ++significantDigits;
    }
};

/// A decimal digit of some script as it stands in a UTF-8 text.
struct Digit {
    char32_t zero;      ///< the zero of its script: the script's digits are zero to zero + 9
    unsigned value;     ///< 0 to 9
    std::size_t length; ///< bytes of its UTF-8 encoding
};

/// The decimal digit of any script (Unicode's general category Nd, ASCII's included) whose
/// well-formed UTF-8 encoding starts at text[at]; nothing for any other character, for
/// malformed UTF-8 and at the end.
std::optional<Digit> DigitAt(std::string_view text, std::size_t at);

/// The zeros of Unicode's sets of ten decimal digits, ascending: each set is its zero and the
/// nine code points after it.
std::span<const char32_t> DigitZeros();

/// The version of Unicode that DigitZeros was taken from ("15.1.0").
std::string_view DigitZerosUnicodeVersion();

/// Where blanks may stand around the parts of a number.
enum class Blanks {
    AtEnds,   ///< spaces and tabs before and after the number only
    Anywhere, ///< spaces, tabs and line feeds anywhere, as if removed first
};

/// How much of the text must be the number.
enum class Extent {
    WholeText,     ///< anything after the number (and its blanks) makes it no number
    LongestPrefix, ///< the number ends where the text stops reading as one
};

/// The differences between the ways a text is read as a number.
struct NumberDialect {
    std::string_view decimalSeparator;
    std::string_view groupSeparator; ///< empty: digits are never grouped
    /// What keyboards type for the group separator where it is hard to type (a plain space for
    /// a no-break space, an apostrophe for U+2019); empty where there is none.
    std::string_view typedGroupSeparator;
    /// Digits per group from the decimal separator leftwards, the last repeating (NumberFormat).
    std::span<const unsigned> groupSizes;
    Blanks blanks;
    Extent extent;
};

/// What keyboards type for a group separator that has no key of its own; empty for the rest.
std::string_view TypedGroupSeparator(std::string_view groupSeparator);

/// The strict readers' dialect: the format's separators, groups only where the format's
/// grouping puts them, blanks at the ends, the whole text.
inline NumberDialect StrictDialect(const NumberFormat& format) {
    return {
        format.decimalSeparator, format.groupSeparator, TypedGroupSeparator(format.groupSeparator),
        format.groupSizes,       Blanks::AtEnds,        Extent::WholeText};
}

/// The lenient reader's dialect: "." whatever the locale, no grouping, blanks anywhere, the
/// longest prefix.
inline constexpr NumberDialect LenientDialect{
    ".", "", "", {}, Blanks::Anywhere, Extent::LongestPrefix};

/// The number the text holds in the dialect: an optional sign, digits with at most one decimal
/// separator (at least one digit in all), an optional exponent. Nothing when there is none.
/// Digits may be of any script, all of one number's (its exponent's included) of the same
/// (Persian and Arabic-Indic digits count as one set); where they are full-width, so may be
/// the sign, the separators and the exponent letter. U+2212 MINUS SIGN counts as "-".
std::optional<DecimalText> ScanNumber(std::string_view text, const NumberDialect& dialect);

/// Whether a number with a "." decimal separator reads as digits grouped by "." as well: a
/// fraction of exactly the first group's size, no more integer digits than the next group
/// holds, no exponent, and not zero (where the two readings would agree).
bool LooksGrouped(const DecimalText& number, std::span<const unsigned> groupSizes);

/// The value nearest to the number; nothing when its magnitude is beyond the double range.
/// Magnitudes below the smallest double give 0.
std::optional<double> ToDouble(const DecimalText& number);

/// The number in ten-thousandths, rounded half to even; nothing when beyond the Money range.
std::optional<std::int64_t> ToTenThousandths(const DecimalText& number);

} // namespace rental::detail
