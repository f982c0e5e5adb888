#include "old_conversions.h"

#include "old_number_scanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>

namespace rental::old {
namespace {

using detail::kKeptDigits;
using detail::kLeadingDigits;
using detail::ScannedNumber;
using Kind = ConversionFailure::Kind;

// 10^0 to 10^19, all that a 64-bit count holds.
constexpr auto kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    powers[0] = 1;
    for (std::size_t k = 1; k < powers.size(); ++k) {
        powers[k] = powers[k - 1] * 10;
    }
    return powers;
}();

// Reading: what the scanner gives (number_scanner.h), made a double or Money.

// The powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The double nearest to a number that the one-operation path below does not take.
[[gnu::noinline]] double ToDoubleInGeneral(const ScannedNumber& number) {
    // The largest double is below 10^309 and anything below 10^-330 rounds to 0.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    if (number.point > 310) {
        return number.negative ? -kInfinity : kInfinity;
    }
    if (number.point < -330) {
        return 0.0;
    }
    // Otherwise the library rounds the kept digits, written out with their exponent, and a 1
    // after them where later digits are not all zero, so that a tail cut off never looks like
    // an exact halfway point.
    char text[kKeptDigits + 32];
    char* out = std::to_chars(text, text + kLeadingDigits, number.leading).ptr;
    const std::int64_t kept = std::min(number.significantDigits, kKeptDigits);
    out = std::copy_n(number.later, std::max<std::int64_t>(kept - kLeadingDigits, 0), out);
    std::int64_t exponent = number.point - kept;
    if (number.nonzeroBeyond) {
        *out++ = '1';
        --exponent;
    }
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, exponent).ptr;
    double value = 0;
    if (std::from_chars(text, out, value).ec == std::errc::result_out_of_range) {
        return number.point > 0 ? (number.negative ? -kInfinity : kInfinity) : 0.0;
    }
    return number.negative ? -value : value;
}

// The double nearest to the number; the infinity of its sign beyond the double range, 0 below
// the smallest double.
double ToDouble(const ScannedNumber& number) {
    const std::int64_t count = number.significantDigits;
    if (count == 0) {
        return 0.0; // no sign on zero
    }
    // Up to 15 digits times an exact power of ten: one correctly rounded operation.
    const std::int64_t scale = number.point - count;
    if (count <= 15 && scale >= -22 && scale <= 22) {
        const auto digits = static_cast<double>(number.leading);
        const double value =
            scale < 0 ? digits / kExactPowersOfTen[-scale] : digits * kExactPowersOfTen[scale];
        return number.negative ? -value : value;
    }
    return ToDoubleInGeneral(number);
}

// Whether the kept digits from later[from] on, or those beyond them, are not all zero.
bool LaterDigitsNotZero(const ScannedNumber& number, std::int64_t from) {
    const std::int64_t laterCount =
        std::min(number.significantDigits, kKeptDigits) - kLeadingDigits;
    return number.nonzeroBeyond || std::any_of(number.later + from, number.later + laterCount,
                                               [](char digit) { return digit != '0'; });
}

// The number in ten-thousandths, rounded half to even, into count; false beyond the Money
// range.
bool ToTenThousandths(const ScannedNumber& number, std::int64_t& count) {
    // The amount is 0.d1 d2 d3 ... x 10^places ten-thousandths: below a tenth of one it rounds
    // to 0; 10^19 and more are beyond any 64-bit count.
    const std::int64_t places = number.point + 4;
    if (number.significantDigits == 0 || places < 0) {
        count = 0;
        return true;
    }
    if (places > 19) {
        return false;
    }
    // The whole ten-thousandths, and how the digits after them compare with a half.
    const std::int64_t leadingCount = std::min(number.significantDigits, kLeadingDigits);
    std::uint64_t magnitude = 0;
    std::strong_ordering rest = std::strong_ordering::less;
    if (places >= leadingCount) {
        if (__builtin_mul_overflow(number.leading, kPowersOfTen[places - leadingCount],
                                   &magnitude)) {
            return false;
        }
        // Digits after the leading ones stand after the point only where they fill all 19.
        if (number.significantDigits > kLeadingDigits) {
            rest = number.later[0] <=> '5';
            if (rest == 0 && LaterDigitsNotZero(number, 1)) {
                rest = std::strong_ordering::greater;
            }
        }
    } else {
        const std::uint64_t divisor = kPowersOfTen[leadingCount - places];
        magnitude = number.leading / divisor;
        rest = number.leading % divisor <=> divisor / 2;
        if (rest == 0 && number.significantDigits > kLeadingDigits &&
            LaterDigitsNotZero(number, 0)) {
            rest = std::strong_ordering::greater;
        }
    }
    if (rest > 0 || (rest == 0 && magnitude % 2 == 1)) {
        ++magnitude;
    }
    // The signed count; also right for the most negative, whose magnitude no int64 holds.
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (magnitude > kMaxCount + (number.negative ? 1 : 0)) {
        return false;
    }
    count = number.negative ? static_cast<std::int64_t>(~magnitude + 1)
                            : static_cast<std::int64_t>(magnitude);
    return true;
}

// Writing.

// A 128-bit product holds a double's significand times any power of ten a count holds.
__extension__ using Wide = unsigned __int128;

// The magnitude (finite, not zero) rounded to 15 significant digits, ties to even: the digits
// into digits[0..15), and the power of ten of the first as the result.
int FifteenDigits(double magnitude, char* digits) {
    // Over the plain texts' range the rounding is one multiplication and one shift of the
    // exact value; elsewhere the library's.
    if (magnitude < 1e-4 || magnitude >= 1e15) {
        char scientific[48]; // a digit, ".", 14 digits, "e", the exponent's sign and digits
        const char* const end =
            std::to_chars(scientific, scientific + 32, magnitude, std::chars_format::scientific, 14)
                .ptr;
        std::memcpy(digits, scientific + 1, 16);
        digits[0] = scientific[0];
        int exponent = 0;
        std::from_chars(scientific + 18, end, exponent);
        return scientific[17] == '-' ? -exponent : exponent;
    }
    // magnitude = significand x 2^-shift exactly, a normal double; shift is 3 to 66 here.
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    constexpr std::uint64_t kImplicitBit = std::uint64_t{1} << 52;
    const std::uint64_t significand = (bits & (kImplicitBit - 1)) | kImplicitBit;
    const int shift = 1075 - static_cast<int>(bits >> 52);
    // The power of ten of the first digit, or one less: floor(log2 x log10(2)), -5 to 14.
    const int estimate = ((52 - shift) * 78913) >> 18;
    constexpr std::uint64_t kSixteenDigits = 1000000000000000; // 10^15
    for (int scale = 14 - estimate;; --scale) {
        // significand x 10^scale x 2^-shift, rounded half to even: 15 digits where the estimate
        // was right, 16 where it was one less.
        const Wide scaled = Wide{significand} * kPowersOfTen[scale];
        std::uint64_t rounded = static_cast<std::uint64_t>(scaled >> shift);
        const Wide rest = scaled & ((Wide{1} << shift) - 1);
        const Wide half = Wide{1} << (shift - 1);
        rounded += rest > half || (rest == half && rounded % 2 == 1);
        if (rounded == kSixteenDigits) { // 15 nines rounded up: a 1 and 14 zeros, one place up
            std::memcpy(digits, "100000000000000", 15);
            return 15 - scale;
        }
        if (rounded < kSixteenDigits) {
            std::to_chars(digits, digits + 15, rounded);
            return 14 - scale;
        }
    }
}

// How many of the fifteen digits at the end are zeros (0 to 14; the first digit is none).
int TrailingZeroDigits(const char* digits) {
    if constexpr (std::endian::native != std::endian::little) {
        int zeros = 0;
        while (digits[14 - zeros] == '0') {
            ++zeros;
        }
        return zeros;
    }
    constexpr std::uint64_t kZeros = 0x3030303030303030;
    std::uint64_t last; // digits 7 to 14
    std::memcpy(&last, digits + 7, sizeof last);
    last ^= kZeros;
    if (last != 0) {
        return std::countl_zero(last) / 8; // the last digit is the highest byte
    }
    std::uint64_t first; // digits 0 to 6, in the low seven bytes
    std::memcpy(&first, digits, sizeof first);
    first = (first ^ kZeros) << 8;
    return 8 + std::countl_zero(first) / 8;
}

// A number's text as written on the stack, with one byte standing for the decimal
// separator: the string is made once, the separator put in.
std::string MadeString(const char* text, const char* end, const char* separatorAt,
                       std::string_view separator) {
    if (separatorAt == nullptr || separator.size() == 1) {
        std::string made(text, end);
        if (separatorAt != nullptr) {
            made[static_cast<std::size_t>(separatorAt - text)] = separator.front();
        }
        return made;
    }
    const std::string_view before(text, static_cast<std::size_t>(separatorAt - text));
    const std::string_view after(separatorAt + 1, static_cast<std::size_t>(end - separatorAt - 1));
    std::string made(before.size() + separator.size() + after.size(), '\0');
    char* out = std::copy(before.begin(), before.end(), made.data());
    out = std::copy(separator.begin(), separator.end(), out);
    std::copy(after.begin(), after.end(), out);
    return made;
}

// Writes the magnitude of an amount ("1234.56", "0.0001") at out, '.' standing for the
// separator, whose place goes to separatorAt (nullptr where there is no fraction).
char* WriteMoneyDigits(char* out, Money amount, const char*& separatorAt) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(amount.tenThousandths);
    if (amount.tenThousandths < 0) {
        magnitude = ~magnitude + 1; // also right for the most negative count
    }
    out = std::to_chars(out, out + 20, magnitude / 10000).ptr;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    separatorAt = nullptr;
    if (fraction != 0) {
        separatorAt = out;
        *out++ = '.';
        for (unsigned place = 1000; fraction != 0; place /= 10) {
            *out++ = static_cast<char>('0' + fraction / place);
            fraction %= place;
        }
    }
    return out;
}

// "-", 20 digits, a separator, four digits and a space.
constexpr std::size_t kMoneyTextCapacity = 27;

} // namespace

const char* ConversionFailure::what() const noexcept {
    return kind_ == Kind::TypeMismatch ? "type mismatch" : "overflow";
}

double NumberFromTextStrict(std::string_view text, const NumberFormat& format) {
    ScannedNumber number;
    if (!detail::ScanStrict(text, format, number) || number.end != text.size()) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    const double value = ToDouble(number);
    if (std::isinf(value)) {
        throw ConversionFailure(Kind::Overflow);
    }
    return value;
}

double NumberFromTextLenient(std::string_view text) {
    // An infinity where the number is beyond the range; 0 where there is none.
    ScannedNumber number;
    return detail::ScanLenient(text, number) ? ToDouble(number) : 0.0;
}

double NumberFromTextLenientWhole(std::string_view text, const NumberFormat& format) {
    ScannedNumber number;
    if (!detail::ScanLenient(text, number) || number.end != text.size()) {
        if (text.find_first_not_of(" \t\n") == std::string_view::npos) {
            return 0; // the field looks empty
        }
        throw ConversionFailure(Kind::TypeMismatch);
    }
    if (format.groupSeparator == "." && detail::LooksGrouped(number, format.groupSizes)) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    return ToDouble(number);
}

std::string TextFromNumber(double value, const NumberFormat& format) {
    assert(std::isfinite(value));
    if (value == 0) {
        return "0"; // never "-0"
    }
    char text[64];
    // Whole numbers of up to 15 digits need no rounding.
    if (std::abs(value) < 1e15 && value == std::trunc(value)) {
        return std::string(
            text, std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value)).ptr);
    }
    // Rounded to 15 significant digits (ties to even), then laid out as the number texts are:
    // plain from 0.0001 up to 15 integer digits, else with an exponent of at least two digits;
    // trailing zeros dropped. Copies are of 16 bytes, the buffers larger than any text, so that
    // no length is counted out byte by byte.
    const bool negative = value < 0;
    char digits[32]; // the 15 digits side by side
    const int exponent = FifteenDigits(std::abs(value), digits);
    const int count = 15 - TrailingZeroDigits(digits); // the first digit is never 0

    char* out = text;
    char* separatorAt = nullptr;
    if (negative) {
        *out++ = '-';
    }
    if (exponent < -4 || exponent >= 15) {
        *out++ = digits[0];
        if (count > 1) {
            separatorAt = out++;
            std::memcpy(out, digits + 1, 16);
            out += count - 1;
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude >= 100) {
            *out++ = static_cast<char>('0' + magnitude / 100);
        }
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    } else if (exponent >= 0) {
        // The digits past the last significant one are zeros: whole places come from them.
        const int integerDigits = exponent + 1;
        std::memcpy(out, digits, 16);
        if (count > integerDigits) {
            separatorAt = out + integerDigits;
            std::memcpy(separatorAt + 1, digits + integerDigits, 16);
            out += count + 1;
        } else {
            out += integerDigits;
        }
    } else {
        std::memcpy(out, "0.000", 5);
        separatorAt = out + 1;
        out += 1 - exponent; // "0." and the zeros after the point
        std::memcpy(out, digits, 16);
        out += count;
    }
    if (separatorAt != nullptr) {
        *separatorAt = '.';
    }
    return MadeString(text, out, separatorAt, format.decimalSeparator);
}

Money MoneyFromText(std::string_view text, const NumberFormat& format) {
    ScannedNumber number;
    if (!detail::ScanStrict(text, format, number) || number.end != text.size()) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    Money amount;
    if (!ToTenThousandths(number, amount.tenThousandths)) {
        throw ConversionFailure(Kind::Overflow);
    }
    return amount;
}

Money AddMoney(Money a, Money b) {
    Money sum;
    if (__builtin_add_overflow(a.tenThousandths, b.tenThousandths, &sum.tenThousandths)) {
        throw ConversionFailure(Kind::Overflow);
    }
    return sum;
}

std::string TextFromMoney(Money amount, const NumberFormat& format) {
    char text[kMoneyTextCapacity];
    char* out = text;
    if (amount.tenThousandths < 0) {
        *out++ = '-';
    }
    const char* separatorAt = nullptr;
    out = WriteMoneyDigits(out, amount, separatorAt);
    return MadeString(text, out, separatorAt, format.decimalSeparator);
}

std::string PrintedMoney(Money amount, const NumberFormat& format) {
    char text[kMoneyTextCapacity];
    char* out = text;
    *out++ = amount.tenThousandths < 0 ? '-' : ' ';
    const char* separatorAt = nullptr;
    out = WriteMoneyDigits(out, amount, separatorAt);
    *out++ = ' ';
    return MadeString(text, out, separatorAt, format.decimalSeparator);
}

} // namespace rental::old
