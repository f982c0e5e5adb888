#include "arith/conversions.h"

#include "arith/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace rental {
namespace {

using Kind = ConversionFailure::Kind;

// Appends the magnitude of an amount ("1234.56", "0.0001") to out.
char* WriteMoneyDigits(char* out, Money amount, std::string_view decimalSeparator) {
    std::uint64_t magnitude = static_cast<std::uint64_t>(amount.tenThousandths);
    if (amount.tenThousandths < 0) {
        magnitude = ~magnitude + 1; // also right for the most negative count
    }
    out = std::to_chars(out, out + 20, magnitude / 10000).ptr;
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        out = std::copy(decimalSeparator.begin(), decimalSeparator.end(), out);
        for (unsigned place = 1000; fraction != 0; place /= 10) {
            *out++ = static_cast<char>('0' + fraction / place);
            fraction %= place;
        }
    }
    return out;
}

// "-", 20 digits, a separator of up to a few bytes, four digits and a space.
constexpr std::size_t MoneyTextCapacity(std::string_view decimalSeparator) {
    return 26 + decimalSeparator.size();
}

constexpr std::uint64_t kTenToThe15 = 1'000'000'000'000'000;

// A positive value's decimal digits: d.ddd... x 10^exponent.
struct FifteenDigits {
    char digits[17];
    int count = 0;
    int exponent = 0;
};

// Splits to_chars' scientific form ("d.ddde+XX" or "de-XX") into digits and exponent.
void SplitScientific(const char* text, const char* end, FifteenDigits& split) {
    split.count = 0;
    const char* at = text;
    for (; at != end && *at != 'e'; ++at) {
        if (*at != '.') {
            split.digits[split.count++] = *at;
        }
    }
    ++at; // 'e'
    std::from_chars(at + (*at == '+' ? 1 : 0), end, split.exponent);
}

// The value rounded to 15 significant digits, exactly as rounding its binary value would.
// Written in place: copying the digits out right after writing them byte by byte stalls the
// processor longer than the whole conversion takes.
void RoundToFifteenDigits(double value, FifteenDigits& rounded) {
    char text[32];
    auto exactly = [&] {
        SplitScientific(
            text,
            std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 14).ptr,
            rounded);
    };
    if (value < std::numeric_limits<double>::min()) {
        return exactly(); // subnormals carry fewer bits than the argument below needs
    }
    // The shortest digits that read back as the value lie within half a unit in the last
    // place of it, at most 2^-53 of it; a 15-digit grid is coarser, so up to 15 of them are
    // already the rounding.
    SplitScientific(
        text, std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr,
        rounded);
    if (rounded.count <= 15) {
        return;
    }
    // Beyond 15, rounding the shortest digits agrees with rounding the value unless they lie
    // near the midpoint, within about half a unit in the last place: then round exactly.
    const int tail =
        (rounded.digits[15] - '0') * 10 + (rounded.count > 16 ? rounded.digits[16] - '0' : 0);
    if (tail >= 35 && tail <= 65) {
        return exactly();
    }
    rounded.count = 15;
    if (tail > 50) { // one up in the fifteenth digit, carried as a number
        std::uint64_t digits = 0;
        std::from_chars(rounded.digits, rounded.digits + 15, digits);
        if (++digits == kTenToThe15) { // 9.99...9 became 10.00...0
            digits /= 10;
            ++rounded.exponent;
        }
        std::to_chars(rounded.digits, rounded.digits + 15, digits);
    }
}

} // namespace

const char* ConversionFailure::what() const noexcept {
    return kind_ == Kind::TypeMismatch ? "type mismatch" : "overflow";
}

double NumberFromTextStrict(std::string_view text, const NumberFormat& format) {
    const auto number = detail::ScanNumber(text, detail::StrictDialect(format));
    if (!number) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    const auto value = detail::ToDouble(*number);
    if (!value) {
        throw ConversionFailure(Kind::Overflow);
    }
    return *value;
}

double NumberFromTextLenient(std::string_view text) {
    const auto number = detail::ScanNumber(text, detail::LenientDialect);
    if (!number) {
        return 0;
    }
    const auto value = detail::ToDouble(*number);
    if (!value) {
        return number->negative ? -std::numeric_limits<double>::infinity()
                                : std::numeric_limits<double>::infinity();
    }
    return *value;
}

std::string TextFromNumber(double value, const NumberFormat& format) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    if (value == 0) {
        return "0"; // never "-0"
    }
    char text[40];
    // Whole numbers of up to 15 digits need no rounding.
    if (std::abs(value) < 1e15 && value == std::trunc(value)) {
        return std::string(
            text, std::to_chars(text, text + sizeof text, static_cast<std::int64_t>(value)).ptr);
    }

    const bool negative = value < 0;
    FifteenDigits rounded;
    RoundToFifteenDigits(std::abs(value), rounded);
    const char* digits = rounded.digits;
    int digitCount = rounded.count;
    while (digitCount > 1 && digits[digitCount - 1] == '0') {
        --digitCount;
    }
    const int exponent = rounded.exponent;

    // Written without the separator, whose place is kept, then joined.
    char* out = text;
    char* separatorAt = nullptr;
    static_assert(sizeof text >= 24); // "-", 15 digits and at most 8 more characters
    if (negative) {
        *out++ = '-';
    }
    // Plain decimals from 0.0001 up to 15 integer digits; beyond, the exponent form.
    if (exponent >= 15 || exponent < -4) {
        *out++ = digits[0];
        if (digitCount > 1) {
            separatorAt = out;
            out = std::copy(digits + 1, digits + digitCount, out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) {
            *out++ = '0';
        }
        out = std::to_chars(out, text + sizeof text, magnitude).ptr;
    } else if (exponent >= 0) {
        const int integerDigits = exponent + 1;
        for (int index = 0; index < integerDigits; ++index) {
            *out++ = index < digitCount ? digits[index] : '0';
        }
        if (digitCount > integerDigits) {
            separatorAt = out;
            out = std::copy(digits + integerDigits, digits + digitCount, out);
        }
    } else {
        *out++ = '0';
        separatorAt = out;
        out = std::fill_n(out, -exponent - 1, '0');
        out = std::copy(digits, digits + digitCount, out);
    }
    const std::string_view separator = format.decimalSeparator;
    if (separatorAt == nullptr) {
        return std::string(text, out);
    }
    if (out + separator.size() <= text + sizeof text) {
        std::copy_backward(separatorAt, out, out + separator.size());
        out += separator.size();
        std::copy(separator.begin(), separator.end(), separatorAt);
        return std::string(text, out);
    }
    std::string joined(text, separatorAt);
    return joined.append(separator).append(separatorAt, out);
}

Money MoneyFromText(std::string_view text, const NumberFormat& format) {
    const auto number = detail::ScanNumber(text, detail::StrictDialect(format));
    if (!number) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    const auto count = detail::ToTenThousandths(*number);
    if (!count) {
        throw ConversionFailure(Kind::Overflow);
    }
    return Money{*count};
}

Money AddMoney(Money a, Money b) {
    Money sum;
    if (__builtin_add_overflow(a.tenThousandths, b.tenThousandths, &sum.tenThousandths)) {
        throw ConversionFailure(Kind::Overflow);
    }
    return sum;
}

std::string TextFromMoney(Money amount, const NumberFormat& format) {
    std::string text(MoneyTextCapacity(format.decimalSeparator), '\0');
    char* out = text.data();
    if (amount.tenThousandths < 0) {
        *out++ = '-';
    }
    out = WriteMoneyDigits(out, amount, format.decimalSeparator);
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

std::string PrintedMoney(Money amount, const NumberFormat& format) {
    std::string text(MoneyTextCapacity(format.decimalSeparator), '\0');
    char* out = text.data();
    *out++ = amount.tenThousandths < 0 ? '-' : ' ';
    out = WriteMoneyDigits(out, amount, format.decimalSeparator);
    *out++ = ' ';
    text.resize(static_cast<std::size_t>(out - text.data()));
    return text;
}

} // namespace rental
