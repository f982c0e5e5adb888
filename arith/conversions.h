#pragma once

// The rental arithmetic's conversions between texts, Numbers and Money.
//
// Every figure of an invoice travels as text: the clerk types texts, the invoice
// is computed from them and written back as texts, and the ledger reads its
// amounts from those texts. Two readers exist on purpose: the strict one takes the
// locale's separators and grouping with blanks only around the number, the lenient
// one (odometer readings) blanks anywhere and "." only; both refuse a text that is
// not wholly a number.
//
// Texts are UTF-8, kept exactly as typed. The decimal and digit-group separators
// come from a NumberFormat, by default the user's (UserNumberFormat); no function
// here touches process-wide locale state.

#include "arith/number_format.h"

#include <compare>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace rental {

/// An amount of money in ten-thousandths of a currency unit: four exact decimals.
struct Money {
    std::int64_t tenThousandths = 0;

    friend constexpr auto operator<=>(Money, Money) = default;
};

/// Raised when a text is not a number or a value does not fit its type.
class ConversionFailure : public std::exception {
public:
    enum class Kind { TypeMismatch, Overflow };

    explicit ConversionFailure(Kind kind) noexcept
        : kind_(kind) {}

    Kind kind() const noexcept { return kind_; }

    const char* what() const noexcept override;

private:
    Kind kind_;
};

/// The whole text as one number (blanks around it, locale separators); raises on anything else.
double NumberFromTextStrict(std::string_view text, const NumberFormat& format = UserNumberFormat());

/// An odometer reading: spaces, tabs and line feeds removed, the whole text read as one number
/// with "." as its only decimal separator and no grouping; an exponent beyond the range gives
/// an infinity. An empty text, or one of blanks only, is 0; anything left over after the number
/// ("12,000", "12abc", "$12", "3.5.6") or a text without digits is a type mismatch. Where the
/// format groups digits with ".", a text that looks grouped by it ("12.000") is a type mismatch
/// too: it may mean twelve thousand.
double NumberFromTextLenientWhole(std::string_view text,
                                  const NumberFormat& format = UserNumberFormat());

/// The value rounded to 15 significant digits as a plain decimal, or in exponent form when huge
/// or tiny ("1E+15", "1.5E-07"), as the C library's "%.15G" writes it; zero is "0", never "-0".
/// An infinity is "INF" or "-INF" and a NaN "NAN" or "-NAN", as "%.15G" writes them too: texts
/// that no reader takes for a number. No invoice shows one: its typed figures are below
/// TypedFigureLimit, and the ledger refuses a total beyond the range of amounts.
std::string TextFromNumber(double value, const NumberFormat& format = UserNumberFormat());

/// The text read as by NumberFromTextStrict and rounded to four decimals, ties to even.
Money MoneyFromText(std::string_view text, const NumberFormat& format = UserNumberFormat());

/// The exact sum; raises overflow when it leaves the Money range.
Money AddMoney(Money a, Money b);

/// The amount as a plain decimal without trailing zeros ("94.5", "100", "0.0001").
std::string TextFromMoney(Money amount, const NumberFormat& format = UserNumberFormat());

/// The amount as a printed line shows it: a leading space or "-", then a trailing space.
std::string PrintedMoney(Money amount, const NumberFormat& format = UserNumberFormat());

} // namespace rental
