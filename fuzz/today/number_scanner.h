#pragma once

// The one scanner of the conversions: where a number stands in a text, as its digits and
// their place, before decimal.h rounds it to a double or to Money. One pass over the text,
// nothing allocated, so a pasted megabyte reads in linear time.

#include "arith/number_format.h"
#include "today/digits.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

namespace today {

using rental::NumberFormat;

/// The digits of a number as they stand in its text. The ranges may also hold separator or
/// blank bytes between the digits; only digits of the number's script count.
struct DecimalText {
    bool negative = false;
    bool hasExponent = false; ///< an exponent is written, "E0" too
    /// The number's script, as the zero of its digits (U+0030 for ASCII).
    char32_t zero = U'0';
    std::string_view integerDigits;
    std::string_view fractionDigits;
    std::int64_t exponent = 0; ///< saturated far beyond any representable magnitude

    // Kept while scanning, for the common short numbers: the value is
    // leading x 10^(point - significantDigits) whenever significantDigits <= 19.
    std::uint64_t leading = 0;
    std::int64_t significantDigits = 0;
    std::int64_t point = 0; ///< integer places less leading fraction zeros; exponent added last
    std::size_t end = 0; ///< kept for the fuzzer: where the scan stopped, blanks after it skipped
};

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

/// Texts that count as a dialect's group separator beside its own.
using GroupSeparatorStandIns = std::array<std::string_view, 2>;

/// The differences between the ways a text is read as a number.
struct NumberDialect {
    std::string_view decimalSeparator;
    std::string_view groupSeparator; ///< empty: digits are never grouped
    /// What else stands for the group separator: what keyboards type where it is hard to type
    /// (a plain space for a no-break space, an apostrophe for U+2019), and the other no-break
    /// space, which spreadsheets write for the one the locale has; empty where there is none.
    GroupSeparatorStandIns groupStandIns;
    /// Digits per group from the decimal separator leftwards, the last repeating (NumberFormat).
    std::span<const unsigned> groupSizes;
    Blanks blanks;
    Extent extent;
};

/// What stands for a group separator that has no key of its own: what keyboards type for it,
/// and for either no-break space the other; empty for the rest.
inline GroupSeparatorStandIns StandInsForGroupSeparator(std::string_view groupSeparator) {
    if (groupSeparator.size() < 2) {
        return {}; // the common "," and "."
    }
    if (groupSeparator == "\u00A0") {
        return {" ", "\u202F"};
    }
    if (groupSeparator == "\u202F") {
        return {" ", "\u00A0"};
    }
    if (groupSeparator == "\u2019") {
        return {"'", ""};
    }
    return {};
}

/// The strict readers' dialect: the format's separators, groups only where the format's
/// grouping puts them, blanks at the ends, the whole text.
inline NumberDialect StrictDialect(const NumberFormat& format) {
    return {format.decimalSeparator,
            format.groupSeparator,
            StandInsForGroupSeparator(format.groupSeparator),
            format.groupSizes,
            Blanks::AtEnds,
            Extent::WholeText};
}

/// The lenient reader's dialect: "." whatever the locale, no grouping, blanks anywhere, the
/// longest prefix.
inline constexpr NumberDialect LenientDialect{
    ".", "", {}, {}, Blanks::Anywhere, Extent::LongestPrefix};

/// The most digits DecimalText::leading holds.
inline constexpr std::int64_t kLeadingDigits = 19;

// Eight ASCII digits at once, as one little-endian 64-bit word: the first digit is the lowest
// byte.
inline constexpr bool kEightAtOnce = std::endian::native == std::endian::little;

inline std::uint64_t LoadEight(const char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// Whether all eight bytes are ASCII digits: each byte's high half is 3, and stays 3 when 6 is
// added (so its low half is at most 9).
inline bool AreEightDigits(std::uint64_t word) {
    constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0;
    return ((word & high) | (((word + 0x0606060606060606) & high) >> 4)) == 0x3333333333333333;
}

// The value of eight ASCII digits, the first the most significant: pairs, then fours, then
// the eight, each step one multiplication.
inline std::uint32_t ValueOfEight(std::uint64_t word) {
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);
    word = (((word & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
            (((word >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
    return static_cast<std::uint32_t>(word);
}

/// How many of the word's bytes, from the first, are ASCII digits (0 to 8). A byte that is
/// none sets its high bit below; only carries from it reach later bytes, which do not count.
inline int LeadingDigitCount(std::uint64_t word) {
    const std::uint64_t noDigits =
        ((word + 0x4646464646464646) | (word - 0x3030303030303030)) & 0x8080808080808080;
    return noDigits == 0 ? 8 : std::countr_zero(noDigits) / 8;
}

/// The first count (1 to 8) digits of the word as eight digits: zeros before them.
inline std::uint64_t FirstDigitsOfEight(std::uint64_t word, int count) {
    if (count == 8) {
        return word;
    }
    const int shift = 8 * (8 - count);
    return (word << shift) | (0x3030303030303030 >> (64 - shift));
}

/// Whether all four bytes of a 32-bit word are ASCII digits.
inline bool AreFourDigits(std::uint32_t word) {
    constexpr std::uint32_t high = 0xF0F0F0F0;
    return ((word & high) | (((word + 0x06060606) & high) >> 4)) == 0x33333333;
}

/// The value of four ASCII digits, the first the lowest byte and the most significant.
inline std::uint32_t ValueOfFour(std::uint32_t word) {
    word -= 0x30303030;
    word = word * 10 + (word >> 8); // the two pairs' values in bytes 0 and 2
    return (word & 0xFF) * 100 + ((word >> 16) & 0xFF);
}

/// How many of the four digits come before the first that is not zero (4 when all are).
inline int LeadingZerosOfFour(std::uint32_t word) {
    const std::uint32_t values = word - 0x30303030;
    return values == 0 ? 4 : std::countr_zero(values) / 8;
}

/// 10^0 to 10^8.
inline constexpr std::uint64_t kTenToThe[] = {1,      10,      100,      1000,     10000,
                                              100000, 1000000, 10000000, 100000000};

// How many of the eight digits come before the first that is not zero (8 when all are).
inline int LeadingZerosOfEight(std::uint64_t word) {
    const std::uint64_t values = word - 0x3030303030303030;
    return values == 0 ? 8 : std::countr_zero(values) / 8;
}

/// The frame of a plain number: an optional sign, a run of digits, at most one decimal
/// separator of one byte and a second run, nothing else, at most 19 digits in all. Fills number
/// (which starts as DecimalText{}) and gives true for such a text. digitRun(p, end, value,
/// zerosBefore) reads the run of digits at p (advancing it), adding each to value, and to
/// zerosBefore each digit before the first that is not zero; it gives how many it read.
template <class DigitRun>
[[gnu::always_inline]] inline bool ScanPlainWith(std::string_view text, char decimalSeparator,
                                                 DecimalText& number, DigitRun digitRun) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p != end && (*p == '-' || *p == '+')) {
        number.negative = *p++ == '-';
    }
    std::uint64_t value = 0;
    std::int64_t zerosBefore = 0;
    const char* const integerStart = p;
    const std::int64_t integerCount = digitRun(p, end, value, zerosBefore);
    const char* const integerEnd = p;
    std::int64_t fractionCount = 0;
    const char* fractionStart = p;
    if (p != end && *p == decimalSeparator) {
        fractionStart = ++p;
        fractionCount = digitRun(p, end, value, zerosBefore);
    }
    const std::int64_t count = integerCount + fractionCount;
    if (p != end || count == 0 || count > kLeadingDigits) {
        return false;
    }
    number.integerDigits = {integerStart, static_cast<std::size_t>(integerEnd - integerStart)};
    number.end = text.size();
    number.fractionDigits = {fractionStart, static_cast<std::size_t>(end - fractionStart)};
    if (value != 0) {
        number.leading = value;
        number.significantDigits = count - zerosBefore;
        number.point = integerCount - zerosBefore;
    }
    return true;
}

/// The most common texts read in one look: a plain number (ScanPlainWith) of ASCII digits.
/// False for any other text, which ScanInGeneral reads.
inline bool ScanPlain(std::string_view text, char decimalSeparator, DecimalText& number) {
    constexpr std::size_t kLongest = 21; // a sign, 19 digits and a separator
    if (text.empty() || text.size() > kLongest || IsBeyondAscii(text.front())) {
        return false;
    }
    // Eight digits at a time where eight are left, and the last few of a text of eight bytes
    // or more in one look too, as the end of the text's last eight bytes.
    const char* const begin = text.data();
    auto asciiRun = [begin](const char*& p, const char* end, std::uint64_t& value,
                            std::int64_t& zerosBefore) {
        const char* const start = p;
        if constexpr (kEightAtOnce) {
            auto add = [&](std::uint64_t digits, int count) {
                if (value == 0) {
                    zerosBefore += LeadingZerosOfEight(digits) - (8 - count);
                }
                value = value * kTenToThe[count] + ValueOfEight(digits);
                p += count;
            };
            while (end - p >= 8 && AreEightDigits(LoadEight(p))) {
                add(LoadEight(p), 8);
            }
            const auto left = end - p;
            if (left > 0 && left < 8 && end - begin >= 8) {
                const std::uint64_t last = LoadEight(end - 8) >> (8 * (8 - left));
                if (const int count = LeadingDigitCount(last); count > 0) {
                    add(FirstDigitsOfEight(last, count), count);
                }
                return static_cast<std::int64_t>(p - start);
            }
            // A short text's first four digits at once.
            if (left >= 4) {
                std::uint32_t four;
                std::memcpy(&four, p, sizeof four);
                if (AreFourDigits(four)) {
                    if (value == 0) {
                        zerosBefore += LeadingZerosOfFour(four);
                    }
                    value = value * 10000 + ValueOfFour(four);
                    p += 4;
                }
            }
        }
        for (; p != end && IsAsciiDigit(*p); ++p) {
            value = value * 10 + static_cast<unsigned>(*p - '0');
            zerosBefore += value == 0;
        }
        return static_cast<std::int64_t>(p - start);
    };
    return ScanPlainWith(text, decimalSeparator, number, asciiRun);
}

/// A plain number (ScanPlainWith) of digits of two bytes each, all of one set of ten (Persian
/// and Arabic-Indic counting as one): what Persian and Arabic keyboards type.
bool ScanPlainOfTwoByteDigits(std::string_view text, char decimalSeparator, DecimalText& number);

/// ScanNumber for every text that ScanPlain does not read.
std::optional<DecimalText> ScanInGeneral(std::string_view text, const NumberDialect& dialect);

/// Reads the number a text holds in a dialect and gives found(number), or notFound() where it
/// holds none. The number: an optional sign, digits with at most one decimal separator (at
/// least one digit in all), an optional exponent. Digits may be of any script, all of one
/// number's (its exponent's included) of the same (Persian and Arabic-Indic digits count as
/// one set); where they are full-width, so may be the sign, the separators and the exponent
/// letter. U+2212 MINUS SIGN counts as "-". dialect() makes the NumberDialect, whose decimal
/// separator is decimalSeparator where that is one byte ('\0' where it is not).
/// A plain number (ScanPlain), the most common by far, is read and handed on inline, so that
/// it never leaves the caller's registers.
/// ReadNumber for every text but the plain ASCII numbers: out of their way, so that the
/// function reading them keeps its registers and its frame small.
template <class Dialect, class Found, class NotFound>
[[gnu::noinline]] auto ReadNumberInGeneral(std::string_view text, char decimalSeparator,
                                           Dialect dialect, Found found, NotFound notFound) {
    if (DecimalText plain;
        decimalSeparator != '\0' && ScanPlainOfTwoByteDigits(text, decimalSeparator, plain)) {
        return found(plain);
    }
    if (const auto number = ScanInGeneral(text, dialect())) {
        return found(*number);
    }
    return notFound();
}

template <class Dialect, class Found, class NotFound>
auto ReadNumber(std::string_view text, char decimalSeparator, Dialect dialect, Found found,
                NotFound notFound) {
    if (DecimalText plain; decimalSeparator != '\0' && ScanPlain(text, decimalSeparator, plain)) {
        return found(plain);
    }
    return ReadNumberInGeneral(text, decimalSeparator, dialect, found, notFound);
}

/// A decimal separator of one byte, or '\0' for a longer one.
inline char SingleByte(std::string_view separator) {
    return separator.size() == 1 ? separator[0] : '\0';
}

/// The number the text holds in the dialect (see ReadNumber), or nothing.
inline std::optional<DecimalText> ScanNumber(std::string_view text, const NumberDialect& dialect) {
    return ReadNumber(
        text, SingleByte(dialect.decimalSeparator), [&] { return dialect; },
        [](const DecimalText& number) { return std::optional<DecimalText>(number); },
        [] { return std::optional<DecimalText>(); });
}

/// Whether a number with a "." decimal separator reads as digits grouped by "." as well: a
/// fraction of exactly the first group's size, no more integer digits than the next group
/// holds, no exponent, and not zero (where the two readings would agree).
bool LooksGrouped(const DecimalText& number, std::span<const unsigned> groupSizes);

} // namespace today
