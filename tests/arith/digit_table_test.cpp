// The table of digit sets, written from Python's Unicode data, against ICU's: two sources of
// Unicode's general category Nd that share no code. Each is checked for the code points of the
// Unicode version both know, through the readers: a digit is a character that reads alone as a
// number from 0 to 9.

#include "formats.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <unicode/uchar.h>
#include <vector>

namespace rental {
namespace {

using Version = std::array<int, 3>;

// The Unicode version the generated table says it was written from, in its opening comment.
Version TableVersion() {
    std::ifstream table(RENTAL_DIGIT_TABLE_SOURCE);
    std::string line;
    while (std::getline(table, line) && line.find("Unicode ") == std::string::npos) {
    }
    Version version{};
    const std::size_t at = line.find("Unicode ");
    EXPECT_NE(at, std::string::npos) << "no version in " << RENTAL_DIGIT_TABLE_SOURCE;
    if (at != std::string::npos) {
        EXPECT_EQ(std::sscanf(line.c_str() + at, "Unicode %d.%d.%d", &version[0], &version[1],
                              &version[2]),
                  3)
            << line;
    }
    return version;
}

Version VersionOf(const UVersionInfo info) {
    return {info[0], info[1], info[2]};
}

// A code point as the readers take it: a digit, with its value and the zero of its set, where
// it reads alone as a number, and after that zero as the same number.
struct Digit {
    char32_t zero;
    unsigned value;
};

std::optional<Digit> DigitRead(char32_t c) {
    const testing::Reading alone = testing::ReadingOf(
        [&] { return NumberFromTextStrict(testing::Utf8(c), testing::kDotComma); });
    const double* value = std::get_if<double>(&alone);
    if (value == nullptr) {
        return std::nullopt;
    }
    const auto digit = static_cast<unsigned>(*value);
    const char32_t zero = c - digit;
    const testing::Reading afterZero = testing::ReadingOf([&] {
        return NumberFromTextStrict(testing::Utf8(zero) + testing::Utf8(c), testing::kDotComma);
    });
    if (*value != digit || afterZero != testing::Reading(*value)) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << " reads as " << *value
                      << ", after its zero as " << testing::Describe(afterZero);
    }
    return Digit{zero, digit};
}

// The sets of ten that Unicode added after the ICU at hand knew it, by their zeros: where ICU
// knows nothing, the table must hold exactly these. Unicode 15.1 added no decimal digits (its
// additions are ideographs and ideographic description characters); a table of a newer Unicode
// lists its new sets here, checked against the standard's own list.
const std::vector<char32_t> kZerosNewerThanIcu = {};

TEST(DigitZeros, AgreeWithIcuOnEveryCodePoint) {
    const Version table = TableVersion();
    UVersionInfo icuInfo;
    u_getUnicodeVersion(icuInfo);
    const Version icu = VersionOf(icuInfo);

    int checkedDigits = 0;
    int disagreements = 0;
    std::set<char32_t> zerosRead; // of every set of ten the readers take
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const auto codePoint = static_cast<UChar32>(c);
        const auto digit = DigitRead(c);
        if (digit) {
            zerosRead.insert(digit->zero);
        }
        UVersionInfo ageInfo;
        u_charAge(codePoint, ageInfo);
        const bool icuDigit = u_charType(codePoint) == U_DECIMAL_DIGIT_NUMBER;
        // ICU's age says when a code point came: a digit newer than the table is not in it.
        if (icuDigit && VersionOf(ageInfo) > table) {
            continue;
        }
        // One still unassigned in an older ICU is a digit exactly where the list of newer sets
        // says so.
        const bool icuKnows = u_charType(codePoint) != U_UNASSIGNED;
        if (!icuKnows && table > icu) {
            const auto newer =
                std::find_if(kZerosNewerThanIcu.begin(), kZerosNewerThanIcu.end(),
                             [&](char32_t zero) { return c >= zero && c - zero < 10; });
            const bool agrees = newer == kZerosNewerThanIcu.end()
                                    ? !digit
                                    : digit && digit->zero == *newer && digit->value == c - *newer;
            if (!agrees && ++disagreements <= 10) {
                ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c)
                              << ": unknown to ICU, table " << (digit ? "digit" : "no digit");
            }
            continue;
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        bool agrees = false;
        if (icuDigit && !surrogate) {
            ++checkedDigits;
            const auto value = static_cast<unsigned>(u_charDigitValue(codePoint));
            agrees = digit && digit->value == value && digit->zero == c - value;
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
    // No set was skipped unseen: every set the readers take that ICU knows was checked.
    int knownSets = 0;
    for (char32_t zero : zerosRead) {
        knownSets += u_charType(static_cast<UChar32>(zero)) == U_DECIMAL_DIGIT_NUMBER;
    }
    EXPECT_EQ(checkedDigits, 10 * knownSets);
}

} // namespace
} // namespace rental
