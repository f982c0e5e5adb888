/*
 * Reads number text into a double or a Money amount through ReadNumber, which gets the decimal
 * separator as one byte, a dialect, a converter for the scanned decimal and a result for
 * unreadable text. The strict readers throw ConversionFailure, Overflow or TypeMismatch; the
 * lenient ones fall back to 0.
 */
#include "today/readers.h"

#include "today/decimal.h"
#include "today/number_scanner.h"

#include <cmath>

namespace today {

using rental::ConversionFailure;
using rental::Money;
using rental::NumberFormat;
using Kind = ConversionFailure::Kind;

double NumberFromTextStrict(std::string_view text, const NumberFormat& format) {
    return ReadNumber(
        text, SingleByte(format.decimalSeparator), [&] { return StrictDialect(format); },
        [](const DecimalText& number) {
            const double value = ToDouble(number);
            if (std::isinf(value)) {
                throw ConversionFailure(Kind::Overflow);
            }
            return value;
        },
        []() -> double { throw ConversionFailure(Kind::TypeMismatch); });
}

double NumberFromTextLenient(std::string_view text) {
    return ReadNumber(
        text, '.', [] { return LenientDialect; },
        [](const DecimalText& number) { return ToDouble(number); }, [] { return 0.0; });
}

double NumberFromTextLenientWhole(std::string_view text, const NumberFormat& format) {
    constexpr NumberDialect wholeText{".", "", {}, {}, Blanks::Anywhere, Extent::WholeText};
    const auto number = ScanNumber(text, wholeText);
    if (!number) {
        // Empty or blank-only text reads as 0.
        if (text.find_first_not_of(" \t\n") == std::string_view::npos) {
            return 0;
        }
        throw ConversionFailure(Kind::TypeMismatch);
    }
    // With "." grouping, a dot number laid out like groups, such as "12.000" in de_DE, is
    // ambiguous and refused.
    if (format.groupSeparator == "." && LooksGrouped(*number, format.groupSizes)) {
        throw ConversionFailure(Kind::TypeMismatch);
    }
    return ToDouble(*number);
}

Money MoneyFromText(std::string_view text, const NumberFormat& format) {
    return ReadNumber(
        text, SingleByte(format.decimalSeparator), [&] { return StrictDialect(format); },
        [](const DecimalText& number) {
            Money amount;
            // False means the rounded count leaves std::int64_t.
            if (!ToTenThousandths(number, amount.tenThousandths)) {
                throw ConversionFailure(Kind::Overflow);
            }
            return amount;
        },
        []() -> Money { throw ConversionFailure(Kind::TypeMismatch); });
}

std::optional<std::size_t> LenientEnd(std::string_view text) {
    if (const auto number = ScanNumber(text, LenientDialect)) {
        return number->end;
    }
    return std::nullopt;
}

} // namespace today
