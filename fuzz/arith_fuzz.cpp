// Feeds arbitrary bytes to every conversion, the invoice and the ledger, and checks what
// must hold for any input: no crash, no sanitizer report, and the round trips below.

#include "arith/conversions.h"
#include "arith/invoice.h"
#include "arith/ledger.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace {

using rental::ConversionFailure;
using rental::Money;
using rental::NumberFormat;

// The C locale's, German, French, Arabic, Swiss and Indian separators and groups.
const NumberFormat kFormats[] = {
    {".", ",", {3}},           {",", ".", {3, 3}},      {",", "\u202F", {3}},
    {"\u066B", "\u066C", {3}}, {".", "\u2019", {3, 3}}, {".", ",", {3, 2}},
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s [%s]\n", what, detail.c_str());
    std::abort();
}

// The value rounded to 15 significant digits, as the number texts promise it reads back.
double RoundedToFifteenDigits(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.14e", value);
    return std::strtod(text, nullptr);
}

void CheckNumberText(double value, const NumberFormat& format) {
    if (!std::isfinite(value)) {
        return;
    }
    const std::string text = rental::TextFromNumber(value, format);
    const double expected = RoundedToFifteenDigits(value);
    try {
        const double read = rental::NumberFromTextStrict(text, format);
        if (read != expected && !(read == 0 && expected == 0)) {
            Fail("number text does not read back", text);
        }
    } catch (const ConversionFailure& failure) {
        if (failure.kind() != ConversionFailure::Kind::Overflow || std::isfinite(expected)) {
            Fail("number text fails to read back", text);
        }
    }
}

// A conversion that must succeed: its failure is a broken invariant, never an input the
// fuzzer may skip.
template <class Conversion>
auto MustConvert(const char* what, const std::string& text, Conversion&& conversion) {
    try {
        return conversion();
    } catch (const ConversionFailure& failure) {
        Fail(what, text + " (" + failure.what() + ")");
    }
}

// A conversion that may fail for this input: its value, or nothing.
template <class Conversion> auto MayConvert(Conversion&& conversion) {
    using Value = decltype(conversion());
    try {
        return std::optional<Value>(conversion());
    } catch (const ConversionFailure&) {
        return std::optional<Value>();
    }
}

void CheckMoney(Money amount, const NumberFormat& format) {
    const std::string text = rental::TextFromMoney(amount, format);
    const Money read = MustConvert("money text fails to read back", text,
                                   [&] { return rental::MoneyFromText(text, format); });
    if (read != amount) {
        Fail("money text does not read back", text);
    }
    const std::string printed = rental::PrintedMoney(amount, format);
    const std::string expected = (amount.tenThousandths < 0 ? text : " " + text) + " ";
    if (printed != expected) {
        Fail("printed money differs from its text", printed);
    }
}

// Both readers see the same number: the amount is the value to within rounding.
void CheckMoneyAgreesWithNumber(const std::string& text, double value, const NumberFormat& format) {
    if (std::abs(value) > 9e14) {
        return; // near or beyond the Money range
    }
    const Money money = MustConvert("a number inside the Money range is no amount", text,
                                    [&] { return rental::MoneyFromText(text, format); });
    const double amount = static_cast<double>(money.tenThousandths) / 10000;
    if (std::abs(amount - value) > 0.00005 + std::abs(value) * 1e-15) {
        Fail("money and number readings disagree", text);
    }
}

void CheckAddition(Money a, Money b) {
    const __int128 exact = static_cast<__int128>(a.tenThousandths) + b.tenThousandths;
    const bool fits = exact >= INT64_MIN && exact <= INT64_MAX;
    const auto sum = MayConvert([&] { return rental::AddMoney(a, b); });
    if (fits != sum.has_value() || (sum && sum->tenThousandths != exact)) {
        Fail(fits ? "money sum is wrong or fails inside the range" : "money sum leaves the range",
             std::to_string(a.tenThousandths) + " + " + std::to_string(b.tenThousandths));
    }
}

// Every figure on display reads back strictly: "inf" or "nan" never appears.
void CheckInvoiceText(const std::string& text, const NumberFormat& format) {
    MustConvert("an invoice figure does not read back", text,
                [&] { return rental::NumberFromTextStrict(text, format); });
}

// Appends a code point beyond ASCII in UTF-8.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// A digit as the readers take it: a character that reads alone as a number, 0 to 9.
struct Digit {
    char32_t zero; // of its set of ten
    unsigned value;
    std::size_t length;
};

std::optional<Digit> DigitAt(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string character = text.substr(at, length);
    if (character.size() != length) {
        return std::nullopt;
    }
    const auto value =
        MayConvert([&] { return rental::NumberFromTextStrict(character, kFormats[0]); });
    if (!value) {
        return std::nullopt;
    }
    char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t index = 1; index < length; ++index) {
        codePoint = codePoint << 6 | (static_cast<unsigned char>(character[index]) & 0x3F);
    }
    const auto digit = static_cast<unsigned>(*value);
    return Digit{codePoint - digit, digit, length};
}

// The text with each of its digits moved to the script whose zero is given (beyond ASCII), or
// nothing where its digits are of two scripts: moved to one, a mix would read otherwise.
std::optional<std::string> MovedToScript(const std::string& text, char32_t zero) {
    std::string moved;
    char32_t source = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (const auto digit = DigitAt(text, at)) {
            if (source != 0 && digit->zero != source) {
                return std::nullopt;
            }
            source = digit->zero;
            AppendUtf8(moved, zero + digit->value);
            at += digit->length;
        } else {
            moved += text[at++];
        }
    }
    return moved;
}

// A reading's value, or the kind of its failure.
template <class Conversion> auto OutcomeOf(Conversion&& conversion) {
    using Outcome = std::variant<decltype(conversion()), ConversionFailure::Kind>;
    try {
        return Outcome(conversion());
    } catch (const ConversionFailure& failure) {
        return Outcome(failure.kind());
    }
}

// Whether the text holds a full-width sign, separator or letter (U+FF01 to U+FF5E beside the
// digits), which counts as its ASCII form only beside full-width digits.
bool HasFullWidthForms(const std::string& text) {
    for (std::size_t at = 0; at + 2 < text.size(); ++at) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const auto second = static_cast<unsigned char>(text[at + 1]);
        const auto third = static_cast<unsigned char>(text[at + 2]);
        const char32_t c = (char32_t{lead} & 0x0F) << 12 | (char32_t{second} & 0x3F) << 6 |
                           (char32_t{third} & 0x3F);
        if (lead == 0xEF && (second == 0xBC || second == 0xBD) && c >= U'\uFF01' &&
            c <= U'\uFF5E' && !(c >= U'\uFF10' && c <= U'\uFF19')) {
            return true;
        }
    }
    return false;
}

// Digits of another script read exactly as the same digits in the text's own script do. No
// reading gives a NaN or a negative zero, so equal outcomes are equal readings.
void CheckOtherScript(const std::string& text, char32_t zero, const NumberFormat& format) {
    const auto moved = HasFullWidthForms(text) ? std::nullopt : MovedToScript(text, zero);
    if (!moved) {
        return;
    }
    auto strict = [&](const std::string& t) {
        return OutcomeOf([&] { return rental::NumberFromTextStrict(t, format); });
    };
    if (strict(text) != strict(*moved)) {
        Fail("strict reading differs in another script", *moved);
    }
    auto odometer = [&](const std::string& t) {
        return OutcomeOf([&] { return rental::NumberFromTextLenientWhole(t, format); });
    };
    if (odometer(text) != odometer(*moved)) {
        Fail("odometer reading differs in another script", *moved);
    }
    auto money = [&](const std::string& t) {
        return OutcomeOf([&] { return rental::MoneyFromText(t, format); });
    };
    if (money(text) != money(*moved)) {
        Fail("money reading differs in another script", *moved);
    }
}

// The text with every group separator taken out, as the format writes it or as it is typed:
// a plain space for a no-break space, either no-break space for the other, an apostrophe for
// U+2019, the full-width forms of "," and ".".
std::string WithoutGroups(const std::string& text, const NumberFormat& format) {
    std::string out = text;
    const std::string& group = format.groupSeparator;
    const bool noBreakSpace = group == "\u00A0" || group == "\u202F";
    for (const std::string& separator :
         {group, std::string(noBreakSpace ? " " : ""), std::string(noBreakSpace ? "\u00A0" : ""),
          std::string(noBreakSpace ? "\u202F" : ""), std::string(group == "\u2019" ? "'" : ""),
          std::string(group == ","   ? "\uFF0C"
                      : group == "." ? "\uFF0E"
                                     : "")}) {
        if (separator.empty()) {
            continue;
        }
        for (std::size_t at = out.find(separator); at != std::string::npos;
             at = out.find(separator, at)) {
            out.erase(at, separator.size());
        }
    }
    return out;
}

// Grouping never changes a number: a text the strict reader takes reads as its digits without
// the groups do, which is how it always read.
void CheckGroupsChangeNothing(const std::string& text, double value, const NumberFormat& format) {
    const std::string ungrouped = WithoutGroups(text, format);
    const double read =
        MustConvert("a grouped number does not read without its groups", ungrouped,
                    [&] { return rental::NumberFromTextStrict(ungrouped, format); });
    if (read != value) {
        Fail("a grouped number reads otherwise without its groups", text);
    }
}

// A plain ASCII number reads as std::from_chars reads it, and blanks before every character
// change no odometer reading.
void CheckPlainNumbers(const std::string& text) {
    double expected = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
    if (error == std::errc() && end == text.data() + text.size() && std::isfinite(expected)) {
        const auto strict =
            MayConvert([&] { return rental::NumberFromTextStrict(text, kFormats[0]); });
        if (!strict || *strict != expected) {
            Fail("the strict reader reads otherwise than std::from_chars", text);
        }
        const auto odometer =
            MayConvert([&] { return rental::NumberFromTextLenientWhole(text, kFormats[0]); });
        if (!odometer || *odometer != expected) {
            Fail("the odometer reader reads otherwise than std::from_chars", text);
        }
    }
    std::string spaced;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            spaced += ' ';
        }
        spaced += c;
    }
    auto bits = [&](const std::string& t) {
        return OutcomeOf([&] {
            return std::bit_cast<std::uint64_t>(rental::NumberFromTextLenientWhole(t, kFormats[0]));
        });
    };
    if (bits(spaced) != bits(text)) {
        Fail("the odometer reader reads otherwise with blanks between the characters", spaced);
    }
}

// The two readers agree where both take a text: a number without group separators that the
// strict reader takes in the C locale's format, the odometer reader takes as the same number.
void CheckReadersAgree(const std::string& text) {
    if (text.find(',') != std::string::npos || text.find("\uFF0C") != std::string::npos) {
        return; // a group separator, or its full-width form
    }
    if (const auto strict =
            MayConvert([&] { return rental::NumberFromTextStrict(text, kFormats[0]); })) {
        const auto odometer =
            MayConvert([&] { return rental::NumberFromTextLenientWhole(text, kFormats[0]); });
        if (!odometer || *odometer != *strict) {
            Fail("the odometer reader reads otherwise than the strict reader", text);
        }
    }
}

// The zeros of the sets of ten beyond ASCII, as the readers take them: the characters that
// read alone as 0. Unicode has no decimal digit beyond U+1FFFF.
const std::vector<char32_t>& ZerosBeyondAscii() {
    static const std::vector<char32_t> zeros = [] {
        std::vector<char32_t> found;
        for (char32_t c = 0x80; c < 0x20000; ++c) {
            std::string text;
            AppendUtf8(text, c);
            const auto value =
                MayConvert([&] { return rental::NumberFromTextStrict(text, kFormats[0]); });
            if (value && *value == 0) {
                found.push_back(c);
            }
        }
        return found;
    }();
    return zeros;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // One byte picks the format, another a script beyond ASCII, any of the table's.
    const NumberFormat& format =
        kFormats[input.ConsumeIntegral<std::uint8_t>() % std::size(kFormats)];
    const std::vector<char32_t>& zeros = ZerosBeyondAscii();
    const char32_t otherScript = zeros[input.ConsumeIntegral<std::uint8_t>() % zeros.size()];
    const std::string first = input.ConsumeRandomLengthString();
    const std::string second = input.ConsumeRandomLengthString();
    const std::string third = input.ConsumeRemainingBytesAsString();

    for (const std::string* text : {&first, &second, &third}) {
        if (const auto value =
                MayConvert([&] { return rental::NumberFromTextStrict(*text, format); })) {
            CheckNumberText(*value, format);
            CheckMoneyAgreesWithNumber(*text, *value, format);
            CheckGroupsChangeNothing(*text, *value, format);
        }
        CheckReadersAgree(*text);
        CheckPlainNumbers(*text);
        if (const auto odometer =
                MayConvert([&] { return rental::NumberFromTextLenientWhole(*text, format); })) {
            if (std::isnan(*odometer)) {
                Fail("odometer reading is not a number", *text);
            }
            CheckNumberText(*odometer, format);
        }
        if (const auto amount = MayConvert([&] { return rental::MoneyFromText(*text, format); })) {
            CheckMoney(*amount, format);
        }
        CheckOtherScript(*text, otherScript, format);
    }

    // The raw bytes as a double and as amounts of money.
    if (first.size() >= 8) {
        double value;
        std::memcpy(&value, first.data(), sizeof value);
        CheckNumberText(value, format);
        Money a, b;
        std::memcpy(&a.tenThousandths, first.data(), 8);
        std::memcpy(&b.tenThousandths, first.data() + first.size() - 8, 8);
        CheckMoney(a, format);
        CheckAddition(a, b);
    }

    // An invoice fails on a typed figure or not at all: a failure of a later step, or one that
    // is no InvoiceFailure (which the windows would not catch), is a fault.
    std::optional<rental::InvoiceTexts> invoice;
    try {
        invoice = rental::CalculateInvoice(first, second, third, format);
    } catch (const rental::InvoiceFailure& failure) {
        if (failure.figure() != rental::Figure::DaysRented &&
            failure.figure() != rental::Figure::BeginningReading &&
            failure.figure() != rental::Figure::EndingReading) {
            Fail("an invoice failed past its typed figures",
                 first + " | " + second + " | " + third);
        }
        return 0;
    }
    // No figure joins two pasted cells, and the readings taken are those the odometer reader
    // gives for the figures of their cells.
    for (const std::string* text : {&first, &second, &third}) {
        if (rental::HoldsSeveralCells(*text)) {
            Fail("two pasted cells were read as one figure", *text);
        }
    }
    const double mileage = rental::NumberFromTextLenientWhole(rental::FigureOfCell(third), format) -
                           rental::NumberFromTextLenientWhole(rental::FigureOfCell(second), format);
    if (!std::isfinite(mileage) ||
        invoice->totalMileage != rental::TextFromNumber(mileage, format)) {
        Fail("the mileage is not that of the lenient readings", second + " to " + third);
    }
    CheckInvoiceText(invoice->dailyCharge, format);
    CheckInvoiceText(invoice->totalMileage, format);
    CheckInvoiceText(invoice->mileageCharge, format);
    CheckInvoiceText(invoice->totalRentalCharge, format);

    // Charges beyond the Money range may fail to record; a failed recording changes nothing:
    // the next recording (of nothing) shows the totals the ledger had before it.
    auto totals = [&](rental::RentalLedger ledger) {
        return ledger.RecordInvoice("", "", "0", "0", "0", format);
    };
    rental::RentalLedger ledger;
    const auto recorded = MayConvert([&] {
        return ledger.RecordInvoice(first, second, invoice->totalRentalCharge, invoice->dailyCharge,
                                    invoice->mileageCharge, format);
    });
    const rental::RentalLedger before = ledger;
    if (!recorded && totals(ledger) != totals(rental::RentalLedger{})) {
        Fail("failed recording changed the ledger", first);
    }
    if (!MayConvert(
            [&] { return ledger.RecordInvoice(third, first, third, second, first, format); }) &&
        totals(ledger) != totals(before)) {
        Fail("failed recording changed the ledger", third);
    }
    return 0;
}
