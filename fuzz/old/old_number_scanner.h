#pragma once

// The one scanner of the conversions: one pass over a text decodes it, takes the digits of any
// script with their values, checks the grammar and the locale's grouping, and gives the number's
// sign, significant digits and their place. conversions.cpp rounds that to a double or to Money.
// Nothing is allocated, so a pasted megabyte reads in linear time.

#include "arith/number_format.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace rental::old::detail {

/// Texts that count as a group separator beside itself.
using GroupSeparatorStandIns = std::array<std::string_view, 2>;

/// What stands for a group separator that has no key of its own: what keyboards type where it
/// is hard to type (a plain space for a no-break space, an apostrophe for U+2019), and the other
/// no-break space, which spreadsheets write for the one the locale has; empty where none does.
GroupSeparatorStandIns StandInsForGroupSeparator(std::string_view groupSeparator);

/// The significant digits kept: enough to round any decimal to the nearest double, whose
/// halfway points have at most 767; later digits count only as "some are not zero".
inline constexpr std::int64_t kKeptDigits = 800;
/// The first significant digits, which ScannedNumber::leading holds as one integer.
inline constexpr std::int64_t kLeadingDigits = 19;

/// A number as the scanner found it: 0.d1 d2 d3 ... x 10^point, d1 not zero. ScanStrict and
/// ScanLenient fill it in.
struct ScannedNumber {
    bool negative;
    bool hasExponent;               ///< an exponent is written, "E0" too
    bool nonzeroBeyond;             ///< a digit after the kept ones is not zero
    std::int64_t significantDigits; ///< 0 for zero
    std::int64_t point;             ///< saturated far beyond both ranges
    std::uint64_t leading;          ///< the first kLeadingDigits digits (all where fewer)
    /// The integer part and the fraction as typed, with the separators and blanks between
    /// their digits.
    std::string_view integerPart;
    std::string_view fractionPart;
    std::size_t end; ///< where the number ends in the text, the blanks after it skipped
    char later[kKeptDigits - kLeadingDigits]; ///< the digits after the leading ones, in ASCII
};

/// Reads the number at the start of the text into number; false where the text starts with
/// none. The number: an optional sign, digits with at most one decimal separator (at least one
/// digit in all), an optional exponent (E or e, an optional sign, digits). Digits may be of any
/// script, all of one number's (its exponent's included) of the same (Persian and Arabic-Indic
/// digits count as one set); where they are full-width, so may be the sign, the separators and
/// the exponent letter. U+2212 MINUS SIGN counts as "-".
///
/// The strict readers' way: the format's separators, digits grouped only where its grouping puts
/// a group separator, spaces and tabs before and after the number only.
bool ScanStrict(std::string_view text, const NumberFormat& format, ScannedNumber& number);

/// The lenient readers' way: "." whatever the locale, no grouping, and spaces, tabs and line
/// feeds anywhere, as if removed first.
bool ScanLenient(std::string_view text, ScannedNumber& number);

/// The character the whole text is, where it is one well-formed UTF-8 character that is no
/// decimal digit of any script; nothing otherwise. The locale's separators must be such.
std::optional<char32_t> NonDigitCharacter(std::string_view text);

/// Whether a number with a "." decimal separator reads as digits grouped by "." as well: a
/// fraction of exactly the first group's size, no more integer digits than the next group
/// holds, no exponent, and not zero (where the two readings would agree).
bool LooksGrouped(const ScannedNumber& number, std::span<const unsigned> groupSizes);

} // namespace rental::old::detail
