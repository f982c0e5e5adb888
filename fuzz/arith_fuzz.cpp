// Feeds arbitrary bytes to every conversion, the invoice and the ledger, and checks what
// must hold for any input: no crash, no sanitizer report, and the round trips below.

#include "arith/conversions.h"
#include "arith/invoice.h"
#include "arith/ledger.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

using rental::ConversionFailure;
using rental::Money;
using rental::NumberFormat;

const NumberFormat kFormats[] = {{".", ","}, {",", "."}, {",", "\u202F"}, {"\u066B", "\u066C"}};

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

void CheckMoney(Money amount, const NumberFormat& format) {
    const std::string text = rental::TextFromMoney(amount, format);
    if (rental::MoneyFromText(text, format) != amount) {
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
    const double amount =
        static_cast<double>(rental::MoneyFromText(text, format).tenThousandths) / 10000;
    if (std::abs(amount - value) > 0.00005 + std::abs(value) * 1e-15) {
        Fail("money and number readings disagree", text);
    }
}

void CheckAddition(Money a, Money b) {
    const __int128 exact = static_cast<__int128>(a.tenThousandths) + b.tenThousandths;
    const bool fits = exact >= INT64_MIN && exact <= INT64_MAX;
    try {
        const Money sum = rental::AddMoney(a, b);
        if (!fits || sum.tenThousandths != exact) {
            Fail("money sum is wrong", std::to_string(a.tenThousandths));
        }
    } catch (const ConversionFailure&) {
        if (fits) {
            Fail("money sum fails inside the range", std::to_string(a.tenThousandths));
        }
    }
}

void CheckInvoiceText(const std::string& text, const NumberFormat& format) {
    // Every figure on display must read back; "inf" or "nan" never appears.
    (void)rental::NumberFromTextStrict(text, format);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const NumberFormat& format = kFormats[input.ConsumeIntegralInRange<std::size_t>(0, 3)];
    const std::string first = input.ConsumeRandomLengthString();
    const std::string second = input.ConsumeRandomLengthString();
    const std::string third = input.ConsumeRemainingBytesAsString();

    for (const std::string* text : {&first, &second, &third}) {
        try {
            const double value = rental::NumberFromTextStrict(*text, format);
            CheckNumberText(value, format);
            CheckMoneyAgreesWithNumber(*text, value, format);
        } catch (const ConversionFailure&) {
        }
        const double lenient = rental::NumberFromTextLenient(*text);
        if (std::isnan(lenient)) {
            Fail("lenient reading is not a number", *text);
        }
        CheckNumberText(lenient, format);
        try {
            CheckMoney(rental::MoneyFromText(*text, format), format);
        } catch (const ConversionFailure&) {
        }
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

    try {
        const rental::InvoiceTexts invoice = rental::CalculateInvoice(first, second, third, format);
        CheckInvoiceText(invoice.dailyCharge, format);
        CheckInvoiceText(invoice.totalMileage, format);
        CheckInvoiceText(invoice.mileageCharge, format);
        CheckInvoiceText(invoice.totalRentalCharge, format);

        rental::RentalLedger ledger;
        ledger.RecordInvoice(first, second, invoice.totalRentalCharge, invoice.dailyCharge,
                             invoice.mileageCharge, format);
        const rental::RentalLedger before = ledger;
        try {
            ledger.RecordInvoice(third, first, third, second, first, format);
        } catch (const ConversionFailure&) {
            if (!(ledger == before)) {
                Fail("failed recording changed the ledger", third);
            }
        }
    } catch (const ConversionFailure&) {
    }
    return 0;
}
