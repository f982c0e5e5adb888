#include "arith/conversions.h"

#include "arith/number_scanner.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <system_error>
#include <utility>

namespace rental {
namespace {

using detail::kKeptDigits;
using detail::ScannedNumber;
using Kind = ConversionFailure::Kind;

// Reading: what the scanner gives (number_scanner.h), made a double or Money.

// The double nearest to the number; the infinity of its sign beyond the double range, 0 below
// the smallest double. A number of up to 15 digits times a power of ten up to 22 is one
// multiplication or division of two doubles that hold them exactly, which rounds to the
// nearest as the library would. Otherwise the library rounds the kept digits, written out with
// their exponent, and a 1 after them where later digits are not all zero, so that a tail cut
// off never looks like an exact halfway point.
double ToDouble(const ScannedNumber& number) {
    if (number.significantDigits == 0) {
        return 0.0; // no sign on zero
    }
    constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (const std::int64_t power = number.point - number.significantDigits;
        number.significantDigits <= 15 && power >= -22 && power <= 22) {
        std::uint64_t digits = 0;
        for (std::int64_t index = 0; index < number.significantDigits; ++index) {
            digits = digits * 10 + static_cast<unsigned>(number.digits[index] - '0');
        }
        const auto value = static_cast<double>(digits);
        const double scaled =
            power < 0 ? value / kExactPowersOfTen[-power] : value * kExactPowersOfTen[power];
        return number.negative ? -scaled : scaled;
    }
    char text[kKeptDigits + 32];
    const std::int64_t kept = std::min(number.significantDigits, kKeptDigits);
    char* out = std::copy_n(number.digits, kept, text);
    std::int64_t exponent = number.point - kept;
    if (number.nonzeroBeyond) {
        *out++ = '1';
        --exponent;
    }
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, exponent).ptr;
    double value = 0;
    if (std::from_chars(text, out, value).ec == std::errc::result_out_of_range) {
        constexpr double kInfinity = std::numeric_limits<double>::infinity();
        return number.point > 0 ? (number.negative ? -kInfinity : kInfinity) : 0.0;
    }
    return number.negative ? -value : value;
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
    const std::int64_t kept = std::min(number.significantDigits, kKeptDigits);
    const auto digit = [&](std::int64_t index) {
        return index < kept ? static_cast<unsigned>(number.digits[index] - '0') : 0;
    };
    std::uint64_t magnitude = 0; // the whole ten-thousandths: at most 19 digits
    for (std::int64_t index = 0; index < places; ++index) {
        magnitude = magnitude * 10 + digit(index);
    }
    // The digits after them against a half: the first, then whether any later is not zero.
    const unsigned next = digit(places);
    const bool laterNotZero =
        number.nonzeroBeyond ||
        std::any_of(number.digits + std::min(places + 1, kept), number.digits + kept,
                    [](char8_t d) { return d != u8'0'; });
    if (next > 5 || (next == 5 && (laterNotZero || magnitude % 2 == 1))) {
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

// Whether a number with a "." decimal separator reads as digits grouped by "." as well: a
// fraction of exactly the first group's size, no more integer digits than the next group
// holds, no exponent, and not zero (where the two readings would agree).
bool LooksGrouped(const ScannedNumber& number, std::span<const unsigned> groupSizes) {
    if (groupSizes.empty() || groupSizes[0] == 0 || number.hasExponent ||
        number.significantDigits == 0) {
        return false;
    }
    const unsigned leftmost = groupSizes[std::min<std::size_t>(1, groupSizes.size() - 1)];
    return number.fractionDigits == groupSizes[0] && number.integerDigits >= 1 &&
           (leftmost == 0 || number.integerDigits <= leftmost);
}

// Writing: texts made in ASCII with "." before the fraction, then given the locale's separator.

std::string WithDecimalSeparator(std::string text, const NumberFormat& format) {
    if (const std::size_t point = text.find('.'); point != std::string::npos) {
        text.replace(point, 1, format.decimalSeparator);
    }
    return text;
}

// The magnitude of an amount: its whole units, then "." and its fraction without trailing
// zeros where it has one ("1234.56", "0.0001", "100").
std::string MoneyDigits(Money amount) {
    auto magnitude = static_cast<std::uint64_t>(amount.tenThousandths);
    if (amount.tenThousandths < 0) {
        magnitude = ~magnitude + 1; // also right for the most negative count
    }
    std::string digits = std::to_string(magnitude / 10000);
    if (const std::uint64_t fraction = magnitude % 10000; fraction != 0) {
        std::string places = std::to_string(10000 + fraction).substr(1); // its zeros kept
        places.erase(places.find_last_not_of('0') + 1);
        digits.append(".").append(places);
    }
    return digits;
}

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

double NumberFromTextLenientWhole(std::string_view text, const NumberFormat& format) {
    ScannedNumber number;
    if (!detail::ScanLenient(text, number) || number.end != text.size()) {
        if (text.find_first_not_of(" \t\n") == std::string_view::npos) {
            return 0; // the field looks empty
        }
        throw ConversionFailure(Kind::TypeMismatch);
    }
    if (format.groupSeparator == "." && LooksGrouped(number, format.groupSizes)) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    return ToDouble(number);
}

std::string TextFromNumber(double value, const NumberFormat& format) {
    // As "%.15G" writes it: the exponent form where the exponent is below -4 or above 14,
    // trailing zeros dropped; "INF", "NAN". No "-0".
    char text[32];
    char* const end = std::to_chars(text, text + sizeof text, value == 0 ? 0.0 : value,
                                    std::chars_format::general, 15)
                          .ptr;
    std::transform(text, end, text, [](char c) { return static_cast<char>(std::toupper(c)); });
    return WithDecimalSeparator(std::string(text, end), format);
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
    std::string text(amount.tenThousandths < 0 ? "-" : "");
    text.append(MoneyDigits(amount));
    return WithDecimalSeparator(std::move(text), format);
}

std::string PrintedMoney(Money amount, const NumberFormat& format) {
    std::string text(amount.tenThousandths < 0 ? "-" : " ");
    text.append(MoneyDigits(amount)).append(" ");
    return WithDecimalSeparator(std::move(text), format);
}

} // namespace rental
