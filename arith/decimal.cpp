#include "arith/decimal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace rental::detail {
namespace {

// Enough significant digits to round any decimal to the nearest double: halfway points
// between doubles have at most 767 of them; later digits only matter as "some are nonzero".
constexpr int kKeptDigits = 800;
// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

// The powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return !prefix.empty() && at < text.size() && text[at] == prefix[0] &&
           text.size() - at >= prefix.size() &&
           std::memcmp(text.data() + at, prefix.data(), prefix.size()) == 0;
}

// The significant digits of a number: value = 0.d1 d2 d3 ... x 10^point.
struct Significand {
    char digits[kKeptDigits];
    int count = 0;
    bool nonzeroBeyond = false; ///< digits after the kept ones are not all zero
    std::int64_t point = 0;

    void add(char digit) {
        if (count < kKeptDigits) {
            digits[count++] = digit;
        } else if (digit != '0') {
            nonzeroBeyond = true;
        }
    }
};

// The significant digits, leading zeros and separators dropped.
Significand Normalize(const DecimalText& number) {
    Significand significand;
    significand.point = number.point;
    for (std::string_view part : {number.integerDigits, number.fractionDigits}) {
        for (char c : part) {
            if (IsDigit(c) && (c != '0' || significand.count != 0)) {
                significand.add(c);
            }
        }
    }
    return significand;
}

// The signed count for a rounded magnitude, or nothing beyond the Money range.
std::optional<std::int64_t> SignedCount(bool negative, std::uint64_t magnitude) {
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > kMaxCount + 1) {
            return std::nullopt;
        }
        return magnitude == 0 ? 0 : -static_cast<std::int64_t>(magnitude - 1) - 1;
    }
    if (magnitude > kMaxCount) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(magnitude);
}

// 10^0 to 10^19, all that a 64-bit count holds.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

// Ten-thousandths of a number whose digits all stand in number.leading.
std::optional<std::int64_t> ShortToTenThousandths(const DecimalText& number) {
    // The amount in ten-thousandths is leading x 10^shift.
    const std::int64_t shift = number.point - number.significantDigits + 4;
    std::uint64_t magnitude = 0;
    if (shift >= 0) {
        if (shift > 19 || __builtin_mul_overflow(number.leading, kPowersOfTen[shift], &magnitude)) {
            return std::nullopt;
        }
    } else if (shift >= -19) {
        const std::uint64_t divisor = kPowersOfTen[-shift];
        magnitude = number.leading / divisor;
        const std::uint64_t remainder = number.leading - magnitude * divisor;
        const std::uint64_t toNext = divisor - remainder;
        if (remainder > toNext || (remainder == toNext && magnitude % 2 == 1)) {
            ++magnitude;
        }
    } // else below a tenth of a ten-thousandth: 0
    return SignedCount(number.negative, magnitude);
}

// The scanner, compiled once per placement of blanks so that no character pays for the
// choice.
template <Blanks blanks>
std::optional<DecimalText> Scan(std::string_view text, const NumberDialect& dialect) {
    const std::size_t end = text.size();
    std::size_t at = 0;
    // Digits and signs lie above ' ', so most characters take one comparison.
    auto isBlank = [](char c) {
        return c <= ' ' && (c == ' ' || c == '\t' || (blanks == Blanks::Anywhere && c == '\n'));
    };
    auto skipBlanks = [&] {
        while (at < end && isBlank(text[at])) {
            ++at;
        }
    };
    // The character at text[at] ('\0' at the end); where blanks may stand anywhere, the next
    // one that is not a blank.
    auto next = [&]() {
        if constexpr (blanks == Blanks::Anywhere) {
            skipBlanks();
        }
        return at < end ? text[at] : '\0';
    };

    skipBlanks();
    DecimalText number;
    if (next() == '+' || next() == '-') {
        number.negative = text[at] == '-';
        ++at;
    }
    bool sawDigit = false;
    const std::size_t integerStart = at;
    const std::string_view group = dialect.groupSeparator;
    // Runs of digits are taken in a tight loop; blanks and separators only end a run.
    auto atDigit = [&] { return at < end && IsDigit(text[at]); };
    while (true) {
        if (IsDigit(next())) {
            sawDigit = true;
            do {
                number.addIntegerDigit(text[at++]);
            } while (atDigit());
        } else if (sawDigit && StartsWith(text, at, group) && at + group.size() < end &&
                   IsDigit(text[at + group.size()])) {
            at += group.size(); // a group separator stands only between two digits
        } else {
            break;
        }
    }
    number.integerDigits = text.substr(integerStart, at - integerStart);
    if (StartsWith(text, at, dialect.decimalSeparator)) {
        at += dialect.decimalSeparator.size();
        const std::size_t fractionStart = at;
        while (IsDigit(next())) {
            sawDigit = true;
            do {
                number.addFractionDigit(text[at++]);
            } while (atDigit());
        }
        number.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    const std::size_t mantissaEnd = at;
    if (next() == 'e' || next() == 'E') {
        ++at;
        bool negativeExponent = false;
        if (next() == '+' || next() == '-') {
            negativeExponent = text[at] == '-';
            ++at;
        }
        if (IsDigit(next())) {
            while (IsDigit(next())) {
                number.exponent =
                    std::min(number.exponent * 10 + (text[at++] - '0'), kExponentLimit);
            }
            if (negativeExponent) {
                number.exponent = -number.exponent;
            }
        } else {
            at = mantissaEnd; // an "E" without digits is not part of the number
        }
    }
    if (dialect.extent == Extent::WholeText) {
        skipBlanks();
        if (at != end) {
            return std::nullopt;
        }
    }
    number.point += number.exponent;
    return number;
}

} // namespace

std::optional<DecimalText> ScanNumber(std::string_view text, const NumberDialect& dialect) {
    return dialect.blanks == Blanks::Anywhere ? Scan<Blanks::Anywhere>(text, dialect)
                                              : Scan<Blanks::AtEnds>(text, dialect);
}

std::optional<double> ToDouble(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0.0; // no sign on zero
    }
    // Up to 15 digits times an exact power of ten: one correctly rounded operation.
    const std::int64_t scale = number.point - number.significantDigits;
    if (number.significantDigits <= 15 && scale >= -22 && scale <= 22) {
        const auto digits = static_cast<double>(number.leading);
        const double value =
            scale < 0 ? digits / kExactPowers[-scale] : digits * kExactPowers[scale];
        return number.negative ? -value : value;
    }

    // The largest double is below 10^309 and anything below 10^-330 rounds to 0.
    if (number.point > 310) {
        return std::nullopt;
    }
    if (number.point < -330) {
        return 0.0;
    }
    const Significand significand = Normalize(number);

    // digits [nonzero marker] e exponent: the marker keeps a truncated tail from looking
    // like an exact halfway point.
    char text[kKeptDigits + 32];
    char* out = std::copy_n(significand.digits, significand.count, text);
    std::int64_t exponent = significand.point - significand.count;
    if (significand.nonzeroBeyond) {
        *out++ = '1';
        --exponent;
    }
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, exponent).ptr;

    double value = 0;
    const auto [end, error] = std::from_chars(text, out, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (significand.point > 0) {
            return std::nullopt;
        }
        value = 0;
    }
    return number.negative && value != 0 ? -value : value;
}

std::optional<std::int64_t> ToTenThousandths(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0;
    }
    if (number.significantDigits <= 19) {
        return ShortToTenThousandths(number);
    }
    // The amount in ten-thousandths has `places` integer digits, the first nonzero.
    const std::int64_t places = number.point + 4;
    if (places > 19) {
        return std::nullopt; // at least 10^19, beyond any 64-bit count
    }
    const Significand significand = Normalize(number);
    auto digitAt = [&](std::int64_t index) {
        return index < significand.count ? significand.digits[index] - '0' : 0;
    };
    std::uint64_t magnitude = 0;
    for (std::int64_t index = 0; index < places; ++index) {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(digitAt(index));
    }
    if (places >= 0) {
        const int roundingDigit = digitAt(places);
        bool beyondHalf = significand.nonzeroBeyond;
        for (std::int64_t index = places + 1; index < significand.count && !beyondHalf; ++index) {
            beyondHalf = significand.digits[index] != '0';
        }
        if (roundingDigit > 5 || (roundingDigit == 5 && (beyondHalf || magnitude % 2 == 1))) {
            ++magnitude;
        }
    }
    return SignedCount(number.negative, magnitude);
}

} // namespace rental::detail
