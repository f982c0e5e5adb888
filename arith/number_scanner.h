#pragma once

// The one scanner of the conversions: one loop over a text decodes each character, classifies
// it (a digit of any script, a separator, a sign, an exponent letter, a blank) and adds it to
// the number (a run of ASCII digits in one step), giving its sign, significant digits and their
// place; where group separators were taken, a second pass over the integer part checks their places
// against the locale's grouping. conversions.cpp rounds the result to a double or to Money. Nothing
// is allocated, so a pasted megabyte reads in linear time.

#include "arith/number_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace rental::detail {

/// The significant digits kept: enough to round any decimal to the nearest double, whose
/// halfway points have at most 767; later digits count only as "some are not zero".
inline constexpr std::int64_t kKeptDigits = 800;

/// A number as the scanner found it: 0.d1 d2 d3 ... x 10^point, d1 not zero. ScanStrict and
/// ScanLenient fill it in.
struct ScannedNumber {
    bool negative = false;
    bool hasExponent = false;           ///< an exponent is written, "E0" too
    bool nonzeroBeyond = false;         ///< a digit after the kept ones is not zero
    std::int64_t significantDigits = 0; ///< 0 for zero
    std::int64_t point = 0;             ///< saturated far beyond both ranges
    std::size_t integerDigits = 0;      ///< digits typed before the decimal separator, zeros too
    std::size_t fractionDigits = 0;     ///< digits typed after it
    std::size_t end = 0; ///< where the number ends in the text, the blanks after it skipped
    /// The first significant digits, in ASCII; char8_t, which unlike char aliases nothing else,
    /// so that storing one does not make the scan reload what it keeps.
    char8_t digits[kKeptDigits];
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

} // namespace rental::detail
