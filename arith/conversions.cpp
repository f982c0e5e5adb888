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

// The value of a number the lenient reader found: an infinity where it is beyond the range.
double LenientValue(const detail::DecimalText& number) {
    const auto value = detail::ToDouble(number);
    if (!value) {
        return number.negative ? -std::numeric_limits<double>::infinity()
                               : std::numeric_limits<double>::infinity();
    }
    return *value;
}

// "-", 20 digits, a separator of up to a few bytes, four digits and a space.
constexpr std::size_t MoneyTextCapacity(std::string_view decimalSeparator) {
    return 26 + decimalSeparator.size();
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
    return number ? LenientValue(*number) : 0;
}

double NumberFromTextLenientWhole(std::string_view text, const NumberFormat& format) {
    constexpr detail::NumberDialect wholeText{
        ".", "", "", {}, detail::Blanks::Anywhere, detail::Extent::WholeText};
    const auto number = detail::ScanNumber(text, wholeText);
    if (!number) {
        if (text.find_first_not_of(" \t\n") == std::string_view::npos) {
            return 0; // the field looks empty
        }
        throw ConversionFailure(Kind::TypeMismatch);
    }
    if (format.groupSeparator == "." && detail::LooksGrouped(*number, format.groupSizes)) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    return LenientValue(*number);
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
    // The general form at 15 digits is the number text's rule: rounded to 15 significant
    // digits (ties to even), plain from 0.0001 up to 15 integer digits, else an exponent of
    // at least two digits; trailing zeros dropped.
    char* const end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    char* const exponentAt = std::find(text, end, 'e');
    if (exponentAt != end) {
        *exponentAt = 'E';
    }
    char* const pointAt = std::find(text, exponentAt, '.');
    if (pointAt == exponentAt) {
        return std::string(text, end);
    }
    const std::string_view separator = format.decimalSeparator;
    if (separator.size() == 1) {
        *pointAt = separator.front();
        return std::string(text, end);
    }
    std::string joined(text, pointAt);
    return joined.append(separator).append(pointAt + 1, end);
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
