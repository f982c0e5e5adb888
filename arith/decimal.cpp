#include "decimal.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace rental::detail {
namespace {

// Enough significant digits to round any decimal to the nearest double: halfway points
// between doubles have at most 767 of them; later digits only matter as "some are nonzero".
constexpr int kKeptDigits = 800;
// Exponents are saturated here, far beyond both ranges, so that no sum can overflow.
constexpr std::int64_t kExponentLimit = std::int64_t{1} << 50;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return !prefix.empty() && text.substr(at).starts_with(prefix);
}

bool IsLenientBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// Reads exponent digits from text[at], saturating; returns the position after them.
std::size_t ReadExponentDigits(std::string_view text, std::size_t at, std::int64_t& magnitude,
                               bool skipBlanks = false) {
    magnitude = 0;
    while (at < text.size() && (IsDigit(text[at]) || (skipBlanks && IsLenientBlank(text[at])))) {
        if (IsDigit(text[at])) {
            magnitude = std::min(magnitude * 10 + (text[at] - '0'), kExponentLimit);
        }
        ++at;
    }
    return at;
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

Significand Normalize(const DecimalText& number) {
    Significand significand;
    std::int64_t integerPlaces = 0;
    for (char c : number.integerDigits) {
        if (!IsDigit(c) || (c == '0' && significand.count == 0)) {
            continue; // separators and leading zeros
        }
        significand.add(c);
        ++integerPlaces;
    }
    std::int64_t leadingFractionZeros = 0;
    for (char c : number.fractionDigits) {
        if (!IsDigit(c)) {
            continue;
        }
        if (c == '0' && significand.count == 0) {
            ++leadingFractionZeros;
        } else {
            significand.add(c);
        }
    }
    significand.point = integerPlaces - leadingFractionZeros + number.exponent;
    return significand;
}

} // namespace

std::optional<DecimalText> ParseStrict(std::string_view text, const NumberFormat& format) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t at = 0;
    const std::size_t end = text.size();
    while (at < end && isBlank(text[at])) {
        ++at;
    }
    DecimalText number;
    if (at < end && (text[at] == '+' || text[at] == '-')) {
        number.negative = text[at] == '-';
        ++at;
    }
    bool sawDigit = false;
    const std::size_t integerStart = at;
    while (at < end && !StartsWith(text, at, format.decimalSeparator)) {
        if (IsDigit(text[at])) {
            sawDigit = true;
            ++at;
        } else if (StartsWith(text, at, format.groupSeparator)) {
            at += format.groupSeparator.size();
        } else {
            break;
        }
    }
    number.integerDigits = text.substr(integerStart, at - integerStart);
    if (StartsWith(text, at, format.decimalSeparator)) {
        at += format.decimalSeparator.size();
        const std::size_t fractionStart = at;
        while (at < end && IsDigit(text[at])) {
            sawDigit = true;
            ++at;
        }
        number.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    if (at < end && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < end && (text[at] == '+' || text[at] == '-')) {
            negativeExponent = text[at] == '-';
            ++at;
        }
        if (at == end || !IsDigit(text[at])) {
            return std::nullopt;
        }
        at = ReadExponentDigits(text, at, number.exponent);
        if (negativeExponent) {
            number.exponent = -number.exponent;
        }
    }
    while (at < end && isBlank(text[at])) {
        ++at;
    }
    if (at != end) {
        return std::nullopt;
    }
    return number;
}

std::optional<DecimalText> ParseLenient(std::string_view text) {
    std::size_t at = 0;
    const std::size_t end = text.size();
    // Moves past blanks and tells what stands next ('\0' at the end).
    auto peek = [&]() {
        while (at < end && IsLenientBlank(text[at])) {
            ++at;
        }
        return at < end ? text[at] : '\0';
    };

    DecimalText number;
    if (peek() == '+' || peek() == '-') {
        number.negative = text[at] == '-';
        ++at;
    }
    bool sawDigit = false;
    const std::size_t integerStart = at;
    while (IsDigit(peek())) {
        sawDigit = true;
        ++at;
    }
    number.integerDigits = text.substr(integerStart, at - integerStart);
    if (peek() == '.') {
        ++at;
        const std::size_t fractionStart = at;
        while (IsDigit(peek())) {
            sawDigit = true;
            ++at;
        }
        number.fractionDigits = text.substr(fractionStart, at - fractionStart);
    }
    if (!sawDigit) {
        return std::nullopt;
    }
    if (peek() == 'e' || peek() == 'E') {
        const std::size_t mantissaEnd = at;
        ++at;
        bool negativeExponent = false;
        if (peek() == '+' || peek() == '-') {
            negativeExponent = text[at] == '-';
            ++at;
        }
        if (IsDigit(peek())) {
            ReadExponentDigits(text, at, number.exponent, /*skipBlanks=*/true);
            if (negativeExponent) {
                number.exponent = -number.exponent;
            }
        } else {
            at = mantissaEnd; // an "E" without digits is not part of the number
        }
    }
    return number;
}

std::optional<double> ToDouble(const DecimalText& number) {
    const Significand significand = Normalize(number);
    if (significand.count == 0) {
        return 0.0; // no sign on zero
    }
    // The largest double is below 10^309 and anything below 10^-330 rounds to 0.
    if (significand.point > 310) {
        return std::nullopt;
    }
    if (significand.point < -330) {
        return 0.0;
    }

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
    const Significand significand = Normalize(number);
    if (significand.count == 0) {
        return 0;
    }
    // The amount in ten-thousandths has `places` integer digits, the first nonzero.
    const std::int64_t places = significand.point + 4;
    if (places > 19) {
        return std::nullopt; // at least 10^19, beyond any 64-bit count
    }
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
    constexpr auto kMaxCount = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    if (number.negative) {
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

} // namespace rental::detail
