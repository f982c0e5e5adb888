#pragma once

// A scanned number (number_scanner.h) rounded to the nearest double, or to Money's
// ten-thousandths, from its exact decimal value. Fixed-size buffers only.

#include "today/number_scanner.h"

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

namespace today {

/// The powers of ten that a double holds exactly.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The value of a number of more than 15 significant digits, or of a scale beyond 10^22.
double ToDoubleInGeneral(const DecimalText& number);

/// The value nearest to the number; the infinity of its sign when its magnitude is beyond the
/// double range. Magnitudes below the smallest double give 0.
inline double ToDouble(const DecimalText& number) {
    if (number.significantDigits == 0) {
        return 0.0; // no sign on zero
    }
    // Up to 15 digits times an exact power of ten: one correctly rounded operation.
    const std::int64_t scale = number.point - number.significantDigits;
    if (number.significantDigits <= 15 && scale >= -22 && scale <= 22) {
        const auto digits = static_cast<double>(number.leading);
        const double value =
            scale < 0 ? digits / kExactPowersOfTen[-scale] : digits * kExactPowersOfTen[scale];
        return number.negative ? -value : value;
    }
    return ToDoubleInGeneral(number);
}

/// The signed count for a rounded magnitude into count; false beyond the Money range.
inline bool SignedCount(bool negative, std::uint64_t magnitude, std::int64_t& count) {
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > kMaxCount + (negative ? 1 : 0)) {
        return false;
    }
    // Also right for the most negative count, whose magnitude no int64 holds.
    count =
        negative ? static_cast<std::int64_t>(~magnitude + 1) : static_cast<std::int64_t>(magnitude);
    return true;
}

/// 10^0 to 10^19, all that a 64-bit count holds.
inline constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

/// Ten-thousandths of a number whose digits all stand in number.leading, into count; false
/// beyond the Money range.
inline bool ShortToTenThousandths(const DecimalText& number, std::int64_t& count) {
    // The amount in ten-thousandths is leading x 10^shift.
    const std::int64_t shift = number.point - number.significantDigits + 4;
    std::uint64_t magnitude = 0;
    if (shift >= 0) {
        if (shift > 19 || __builtin_mul_overflow(number.leading, kPowersOfTen[shift], &magnitude)) {
            return false;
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
    return SignedCount(number.negative, magnitude, count);
}

/// The same for a number of more than 19 significant digits.
bool LongToTenThousandths(const DecimalText& number, std::int64_t& count);

/// The number in ten-thousandths, rounded half to even, into count; false when it is beyond the
/// Money range.
inline bool ToTenThousandths(const DecimalText& number, std::int64_t& count) {
    if (number.significantDigits == 0) {
        count = 0;
        return true;
    }
    if (number.significantDigits <= kLeadingDigits) {
        return ShortToTenThousandths(number, count);
    }
    return LongToTenThousandths(number, count);
}

} // namespace today
