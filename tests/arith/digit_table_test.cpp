// The table of digit sets, written from Python's Unicode data, against ICU's: two sources of
// Unicode's general category Nd that share no code. Each is checked for the code points of the
// Unicode version both know.

#include "arith/decimal.h"
#include "formats.h"

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <unicode/uchar.h>

namespace rental {
namespace {

using Version = std::array<int, 3>;

Version TableVersion() {
    Version version{};
    const std::string text(detail::DigitZerosUnicodeVersion());
    EXPECT_EQ(std::sscanf(text.c_str(), "%d.%d.%d", &version[0], &version[1], &version[2]), 3)
        << text;
    return version;
}

Version VersionOf(const UVersionInfo info) {
    return {info[0], info[1], info[2]};
}

TEST(DigitZeros, AgreeWithIcuOnEveryCodePoint) {
    const Version table = TableVersion();
    UVersionInfo icuInfo;
    u_getUnicodeVersion(icuInfo);
    const Version icu = VersionOf(icuInfo);

    int checkedDigits = 0;
    int disagreements = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto codePoint = static_cast<UChar32>(c);
        const std::string text = testing::Utf8(c);
        const auto digit = detail::DigitAt(text, 0);
        UVersionInfo ageInfo;
        u_charAge(codePoint, ageInfo);
        const bool icuDigit = u_charType(codePoint) == U_DECIMAL_DIGIT_NUMBER;
        // A code point is judged only where both versions have it: ICU's age says when it came;
        // one still unassigned in an older ICU may be a digit in a newer table.
        const bool icuKnows = u_charType(codePoint) != U_UNASSIGNED;
        if ((icuDigit && VersionOf(ageInfo) > table) || (!icuKnows && table > icu)) {
            continue;
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        bool agrees = false;
        if (icuDigit && !surrogate) {
            ++checkedDigits;
            const auto value = static_cast<unsigned>(u_charDigitValue(codePoint));
            agrees = digit && digit->value == value && digit->zero == c - value &&
                     digit->length == text.size();
        } else {
            agrees = !digit; // a surrogate's bytes are malformed UTF-8, never a digit
        }
        if (!agrees && ++disagreements <= 10) {
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": ICU "
                          << (icuDigit ? "digit" : "no digit") << ", table "
                          << (digit ? "digit" : "no digit");
        }
    }
    EXPECT_EQ(disagreements, 0);
    // No set was skipped unseen: every one of the table's sets that ICU knows was checked.
    int knownSets = 0;
    for (char32_t zero : detail::DigitZeros()) {
        knownSets += u_charType(static_cast<UChar32>(zero)) == U_DECIMAL_DIGIT_NUMBER;
    }
    EXPECT_EQ(checkedDigits, 10 * knownSets);
}

} // namespace
} // namespace rental
