// Temporary: the plain scanner and writers against the ones they replace (fuzz/old/), which
// must agree on every input: the same value, bit for bit, or the same failure kind.

#include "arith/conversions.h"
#include "arith/number_scanner.h"
#include "old/old_conversions.h"
#include "old/old_number_scanner.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <variant>

namespace {

using rental::NumberFormat;

// Each entry is a format the first input byte picks by its value modulo the entry count. Entry 0
// also serves as the format for the new whole-text lenient reader below.
const NumberFormat kFormats[] = {
    {".", ",", {3}},           {",", ".", {3, 3}}, {",", "\u202F", {3}},  {"\u066B", "\u066C", {3}},
    {".", "\u2019", {3, 3}},   {".", ",", {3, 2}}, {",", "\u00A0", {3}},  {".", " ", {3}},
    {",", ".", {3, 0}},        {".", ",", {1}},    {".", ",", {2, 1, 3}}, {"\u202F", "\u00A0", {3}},
    {"\uFF0E", "\uFF0C", {3}}, {",", "'", {4, 0}}, {".", ",", {}},
};

// Printable ASCII bytes are shown as they are and every other byte as \xNN, so the log shows the
// exact failing input. abort then makes the fuzzer record the input as a crash.
[[noreturn]] void Fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "disagreement: %s [", what);
    for (unsigned char c : text) {
        std::fprintf(stderr, c >= ' ' && c < 0x7F ? "%c" : "\\x%02X", c);
    }
    std::fprintf(stderr, "]\n");
    std::abort();
}

// A reading's outcome: the value's bits, or the failure's kind.
template <class Read> std::variant<std::uint64_t, int> Outcome(Read read) {
    try {
        // Comparing the bits rather than the doubles keeps 0 and -0 apart, and lets two NaNs with
        // the same bits count as equal.
        return std::bit_cast<std::uint64_t>(static_cast<double>(read()));
    } catch (const rental::ConversionFailure& failure) {
        // A failure from either namespace becomes the same int, so old and new failures match when
        // their kinds have the same underlying value.
        return static_cast<int>(failure.kind()) + 100;
    } catch (const rental::old::ConversionFailure& failure) {
        return static_cast<int>(failure.kind()) + 100;
    }
}

// Amounts are compared as exact counts of ten-thousandths, or as the failure kind.
template <class Read> std::variant<std::int64_t, int> MoneyOutcome(Read read) {
    try {
        return read().tenThousandths;
    } catch (const rental::ConversionFailure& failure) {
        return static_cast<int>(failure.kind()) + 100;
    } catch (const rental::old::ConversionFailure& failure) {
        return static_cast<int>(failure.kind()) + 100;
    }
}

// The old scanner's digits: the leading ones as an integer, then the later ones in ASCII.
std::string OldDigits(const rental::old::detail::ScannedNumber& number) {
    // With no significant digits, `leading` and `later` are not read at all.
    if (number.significantDigits == 0) {
        return "";
    }
    std::string digits = std::to_string(number.leading);
    // Both digit strings are cut at 800 digits, so digits past that count never enter the
    // comparison. For example, 25 significant digits give the 19 digits of `leading` followed by 6
    // from `later`.
    const std::int64_t kept = std::min<std::int64_t>(number.significantDigits, 800);
    if (kept > 19) {
        digits.append(number.later, static_cast<std::size_t>(kept - 19));
    }
    return digits;
}

// The new scan keeps all its digits as ASCII in one array, so a prefix of it is the whole text to
// compare.
std::string NewDigits(const rental::detail::ScannedNumber& number) {
    return std::string(number.digits, static_cast<std::size_t>(
                                          std::min<std::int64_t>(number.significantDigits, 800)));
}

// The two scans agree on whether there is a number and on all they give of it.
void CompareScans(bool oldFound, const rental::old::detail::ScannedNumber& old, bool newFound,
                  const rental::detail::ScannedNumber& now, const std::string& text,
                  const char* way) {
    // Both scans must agree on whether the text starts with a number at all.
    if (oldFound != newFound) {
        Fail(way, text);
    }
    // A failed scan can return before setting `end`, the count or `point`, so those fields are
    // compared only after a success.
    if (!oldFound) {
        return;
    }
    if (old.end != now.end || old.negative != now.negative ||
        old.significantDigits != now.significantDigits || old.point != now.point ||
        old.nonzeroBeyond != now.nonzeroBeyond || old.hasExponent != now.hasExponent ||
        OldDigits(old) != NewDigits(now)) {
        Fail(way, text);
    }
}

void Compare(const std::string& text, const NumberFormat& format) {
    namespace o = rental::old;
    namespace n = rental;
    if (Outcome([&] { return o::NumberFromTextStrict(text, format); }) !=
        Outcome([&] { return n::NumberFromTextStrict(text, format); })) {
        Fail("strict", text);
    }
    if (MoneyOutcome([&] { return o::MoneyFromText(text, format); }) !=
        MoneyOutcome([&] { return n::MoneyFromText(text, format); })) {
        Fail("money", text);
    }
    if (Outcome([&] { return o::NumberFromTextLenientWhole(text, format); }) !=
        Outcome([&] { return n::NumberFromTextLenientWhole(text, format); })) {
        Fail("lenient whole", text);
    }
    // Both structures are reused: the lenient scans below overwrite what the strict scans left in
    // them.
    o::detail::ScannedNumber oldNumber;
    n::detail::ScannedNumber newNumber;
    CompareScans(o::detail::ScanStrict(text, format, oldNumber), oldNumber,
                 n::detail::ScanStrict(text, format, newNumber), newNumber, text, "strict scan");
    // The old result is kept because its `end` is needed to cut the number out below.
    const bool oldLenient = o::detail::ScanLenient(text, oldNumber);
    CompareScans(oldLenient, oldNumber, n::detail::ScanLenient(text, newNumber), newNumber, text,
                 "lenient scan");
    // The lenient reading of the number at the start, as the whole reader gives it.
    if (oldLenient) {
        // The old reader takes the number at the start and ignores the rest. The new one has only
        // the whole-text reader, so it gets just the scanned prefix, blanks after the number
        // included.
        const std::string number = text.substr(0, oldNumber.end);
        if (Outcome([&] { return o::NumberFromTextLenient(text); }) !=
            Outcome([&] { return n::NumberFromTextLenientWhole(number, kFormats[0]); })) {
            Fail("lenient", text);
        }
    }
}

// The old writer asserts a finite value. %.17g gives enough digits to rebuild the exact double,
// and 40 bytes hold any such text.
void CompareNumberText(double value, const NumberFormat& format) {
    if (std::isfinite(value) &&
        rental::old::TextFromNumber(value, format) != rental::TextFromNumber(value, format)) {
        char text[40];
        std::snprintf(text, sizeof text, "%.17g", value);
        Fail("number text", text);
    }
}

// Doubles of every kind: the raw bits, and figures as the invoice makes them.
void CompareWriters(double value, std::int64_t count, const NumberFormat& format) {
    CompareNumberText(value, format);
    CompareNumberText(static_cast<double>(count), format);
    // The count read as a Money amount.
    CompareNumberText(static_cast<double>(count) / 10000, format);
    // The remainder keeps the count's sign and stays below 10^8 in magnitude before the 0.35
    // scaling.
    CompareNumberText(static_cast<double>(count % 100000000) * 0.35, format);
    CompareNumberText(static_cast<double>(count % 1000000) * 39, format);
    // count >> 11 leaves at most 53 significant bits, so the double is exact. count % 128 runs
    // from -127 to 127, so the power of two runs from 2^-227 to 2^27.
    CompareNumberText(
        std::ldexp(static_cast<double>(count >> 11), static_cast<int>(count % 128) - 100), format);
    // The raw count reaches both money writers, INT64_MIN included.
    if (rental::old::TextFromMoney({count}, format) != rental::TextFromMoney({count}, format) ||
        rental::old::PrintedMoney({count}, format) != rental::PrintedMoney({count}, format)) {
        Fail("money text", std::to_string(count));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // With no input at all this is 0, which gives the first entry of `kFormats`.
    const std::uint8_t choice = input.ConsumeIntegral<std::uint8_t>();
    NumberFormat format = kFormats[choice % std::size(kFormats)];
    // Values of 128 and above replace the chosen entry with a format built from three strings of
    // at most 8 bytes each.
    if (choice >= 128) {
        // A locale's data as the C library could give it, checked as the program checks it.
        const std::string decimal = input.ConsumeRandomLengthString(8);
        const std::string group = input.ConsumeRandomLengthString(8);
        const std::string grouping = input.ConsumeRandomLengthString(8);
        format = rental::NumberFormatOf(decimal, group, grouping);
    }
    const std::string text = input.ConsumeRemainingBytesAsString();
    Compare(text, format);

    // `value` comes from the first eight bytes and `count` from the last eight. For texts shorter
    // than 16 bytes the two overlap, and at exactly 8 bytes they are the same bytes.
    if (text.size() >= 8) {
        double value;
        std::int64_t count;
        std::memcpy(&value, text.data(), sizeof value);
        std::memcpy(&count, text.data() + text.size() - 8, sizeof count);
        CompareWriters(value, count, format);
    }
    // The figures read, written again.
    try {
        // Whatever the new readers return is written back by both writers. A failure here was
        // already compared in `Compare`, so it is skipped.
        CompareNumberText(rental::NumberFromTextStrict(text, format), format);
        CompareNumberText(rental::NumberFromTextLenientWhole(text, format), format);
    } catch (const rental::ConversionFailure&) {
    }
    try {
        // The amount read from the text goes through both money writers, and 0 takes the place of
        // the raw double.
        CompareWriters(0, rental::MoneyFromText(text, format).tenThousandths, format);
    } catch (const rental::ConversionFailure&) {
    }
    return 0;
}
