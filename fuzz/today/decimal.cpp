#include "today/decimal.h"

#include "today/digits.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace today {
namespace {

// Enough significant digits to round any decimal to the nearest double: halfway points
// between doubles have at most 767 of them; later digits only matter as "some are nonzero".
constexpr int kKeptDigits = 800;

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
    auto take = [&](char digit) {
        if (digit != '0' || significand.count != 0) {
            significand.add(digit);
        }
    };
    for (std::string_view part : {number.integerDigits, number.fractionDigits}) {
        if (number.zero == U'0') {
            for (char c : part) {
                if (IsAsciiDigit(c)) {
                    take(c);
                }
            }
            continue;
        }
        for (std::size_t at = 0; at < part.size();) {
            if (const auto digit = ScriptDigitAt(part, at, number.zero)) {
                take(static_cast<char>('0' + digit->value));
                at += digit->length;
            } else {
                ++at;
            }
        }
    }
    return significand;
}

} // namespace

bool LongToTenThousandths(const DecimalText& number, std::int64_t& count) {
    // The amount in ten-thousandths has `places` integer digits, the first nonzero.
    const std::int64_t places = number.point + 4;
    if (places > 19) {
        return false; // at least 10^19, beyond any 64-bit count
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
    return SignedCount(number.negative, magnitude, count);
}

namespace {

// The infinity of the number's sign, for a magnitude beyond the double range.
double BeyondRange(const DecimalText& number) {
    return number.negative ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
}

} // namespace

double ToDoubleInGeneral(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0.0;
    }
    // The largest double is below 10^309 and anything below 10^-330 rounds to 0.
    if (number.point > 310) {
        return BeyondRange(number);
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
            return BeyondRange(number);
        }
        value = 0;
    }
    return number.negative && value != 0 ? -value : value;
}

} // namespace today
