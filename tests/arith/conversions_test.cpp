/*
 * Checks the arith conversions against tables of cases, each naming a format or locale, an input
 * and the expected value, text or failure kind, traced with SCOPED_TRACE so a failing row names
 * itself. Strict reading is tested for separators, grouping, signs, exponents and the limits of
 * double. Number text is compared with the C library's "%.15G" and read back, and money is a count
 * of ten-thousandths held exactly in std::int64_t. Formats come from installed locales and from
 * raw localeconv-style strings.
 */
#include "formats.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <string>
#include <variant>
#include <vector>

namespace rental {
namespace {

using namespace rental::testing;

// The expected result where a lenient reader passes an overflow through, and the input for the
// writers' infinity cases.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Halfway between 1 and the next double: ties to even gives 1, anything above gives the next.
const std::string kHalfAfterOne = "1.00000000000000011102230246251565404236316680908203125";

// Each row holds either a value or a failure kind; "1,000" reads 1000 in kDotComma, but "12,34" is
// refused because a group after "," must have three digits. The "negative zero" row passes either
// sign, as EXPECT_EQ finds -0.0 equal to 0.0.
TEST(NumberFromTextStrict, ReadsWholeNumbersInTheUsersFormat) {
    struct Case {
        const char* name;
        // A reference is enough: the rows name the global formats, which outlive the array.
        const NumberFormat& format;
        std::string text;
        Reading expected;
    };
    // Rows near the limits check exact rounding: the tie after 1 stays at 1, yet a 1 after 2000
    // more zeros lifts it to the next double, so the reader weighs every digit;
    // "1e99999999999999999999999" must give Overflow however large its exponent.
    const Case cases[] = {
        {"empty", kDotComma, "", kMismatch},
        {"blanks only", kDotComma, "  \t ", kMismatch},
        {"blanks around", kDotComma, "  3  ", 3.0},
        {"tabs around", kDotComma, "\t7\t", 7.0},
        {"fraction", kDotComma, "2.5", 2.5},
        {"grouped", kDotComma, "1,000", 1000.0},
        {"grouped oddly", kDotComma, "1,0,0", kMismatch},
        {"word after", kDotComma, "3 days", kMismatch},
        {"leading point", kDotComma, ".5", 0.5},
        {"trailing point", kDotComma, "5.", 5.0},
        {"point alone", kDotComma, ".", kMismatch},
        {"group alone", kDotComma, ",", kMismatch},
        {"negative", kDotComma, "-2", -2.0},
        {"plus", kDotComma, "+2", 2.0},
        {"blank after sign", kDotComma, "- 3", kMismatch},
        {"negative zero", kDotComma, "-0", 0.0},
        {"exponent", kDotComma, "1e3", 1000.0},
        {"negative exponent", kDotComma, "1E-2", 0.01},
        {"exponent without digits", kDotComma, "1e", kMismatch},
        {"exponent sign only", kDotComma, "1e+", kMismatch},
        {"two points", kDotComma, "1.2.3", kMismatch},
        {"group after point", kDotComma, "1.000,5", kMismatch},
        {"currency sign", kDotComma, "$5", kMismatch},
        {"parentheses", kDotComma, "(5)", kMismatch},
        {"trailing sign", kDotComma, "5-", kMismatch},
        {"hexadecimal", kDotComma, "0x10", kMismatch},
        {"octal prefix", kDotComma, "&O17", kMismatch},
        {"line feed after", kDotComma, "5\n", kMismatch},
        {"largest double", kDotComma, "1.7976931348623157e308", DBL_MAX},
        {"beyond largest double", kDotComma, "1.7976931348623159e308", kOverflow},
        {"huge exponent", kDotComma, "1e400", kOverflow},
        {"huge negative", kDotComma, "-1e400", kOverflow},
        {"exponent beyond any integer", kDotComma, "1e99999999999999999999999", kOverflow},
        {"tiny exponent", kDotComma, "1e-400", 0.0},
        {"smallest subnormal", kDotComma, "4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"halfway rounds to even", kDotComma, kHalfAfterOne, 1.0},
        {"past halfway far out", kDotComma, kHalfAfterOne + std::string(2000, '0') + "1",
         std::nextafter(1.0, 2.0)},
        {"400 digits", kDotComma, "1" + std::string(399, '0'), kOverflow},
        {"many leading zeros", kDotComma, std::string(5000, '0') + "42", 42.0},
        {"comma decimals", kCommaDot, "2,5", 2.5},
        {"comma decimals grouped", kCommaDot, "1.000,5", 1000.5},
        {"point groups in threes in comma locale", kCommaDot, "2.5", kMismatch},
        {"multi-byte group", kCommaNarrowSpace, "12\u202F345,5", 12345.5},
        // A group separator stands only between two digits of the integer part, in groups of
        // the format's sizes.
        {"group of two", kDotComma, "12,34", kMismatch},
        {"two groups and a fraction", kDotComma, "1,234,567.5", 1234567.5},
        {"group before the first digit", kDotComma, ",5", kMismatch},
        {"group after the last digit", kDotComma, "5,", kMismatch},
        {"group after the sign", kDotComma, "+,5", kMismatch},
        {"group before the point", kDotComma, "1,.5", kMismatch},
        {"two groups in a row", kDotComma, "1,,000", kMismatch},
        {"group after the groups", kDotComma, "1,000,", kMismatch},
        {"group before the exponent", kDotComma, "5,e1", kMismatch},
        {"group after blanks", kDotComma, "  ,5", kMismatch},
        {"point groups only between digits", kCommaDot, ".5", kMismatch},
        {"negative point-grouped fraction", kCommaDot, "-.5", kMismatch},
        {"comma locale keeps its decimals", kCommaDot, ",5", 0.5},
        {"multi-byte group first", kCommaNarrowSpace, "\u202F5", kMismatch},
        {"multi-byte group last", kCommaNarrowSpace, "5\u202F", kMismatch},
        {"multi-byte group before decimals", kCommaNarrowSpace, "5\u202F,5", kMismatch},
        {"plain space typed for the narrow space", kCommaNarrowSpace, "12 345,5", 12345.5},
        {"plain space in a group of two", kCommaNarrowSpace, "12 34,5", kMismatch},
        {"plain space at the end", kCommaNarrowSpace, "12 ", 12.0},
        {"half a multi-byte group", kCommaNarrowSpace, "12\xE2\x80", kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // ReadingOf lets a thrown failure and a returned value meet one comparison, and Describe
        // prints what was read.
        const Reading read = ReadingOf([&] { return NumberFromTextStrict(c.text, c.format); });
        EXPECT_EQ(read, c.expected) << "gave " << Describe(read);
    }
}

// The writer keeps 15 significant digits and switches to exponent form from 1E+15 up and below
// 0.0001: 999999999999999.9 rounds to 16 digits and so prints "1E+15", and 7 * 0.35 lies just
// below 2.45 in binary yet prints "2.45".
TEST(TextFromNumber, WritesFifteenSignificantDigits) {
    struct Case {
        const char* name;
        const NumberFormat& format;
        double value;
        std::string expected;
    };
    const Case cases[] = {
        {"whole", kDotComma, 117, "117"},
        {"zero", kDotComma, 0, "0"},
        {"negative zero", kDotComma, -0.0, "0"},
        {"negative", kDotComma, -105, "-105"},
        {"half", kDotComma, 150 * 0.35, "52.5"},
        {"noise below", kDotComma, 7 * 0.35, "2.45"},
        {"noise above", kDotComma, 3 * 0.35, "1.05"},
        {"below one", kDotComma, 0.35, "0.35"},
        {"a third", kDotComma, 1.0 / 3, "0.333333333333333"},
        {"two thirds", kDotComma, 2.0 / 3, "0.666666666666667"},
        {"fifteen digits", kDotComma, 999999999999999, "999999999999999"},
        {"rounds up to 10^15", kDotComma, 999999999999999.9, "1E+15"},
        {"exact tie stays even", kDotComma, 123456789012344.5, "123456789012344"},
        {"exact tie rounds up to even", kDotComma, 123456789012345.5, "123456789012346"},
        {"10^15", kDotComma, 1e15, "1E+15"},
        {"exponent form", kDotComma, 1.5e20, "1.5E+20"},
        {"negative exponent form", kDotComma, -1.5e-7, "-1.5E-07"},
        {"smallest plain", kDotComma, 0.0001, "0.0001"},
        {"plain small", kDotComma, 0.000123, "0.000123"},
        {"below plain", kDotComma, 0.00001, "1E-05"},
        {"largest double", kDotComma, DBL_MAX, "1.79769313486232E+308"},
        {"smallest subnormal", kDotComma, std::numeric_limits<double>::denorm_min(),
         "4.94065645841247E-324"},
        {"comma decimals", kCommaDot, 52.5, "52,5"},
        {"comma exponent", kCommaDot, 1.5e20, "1,5E+20"},
        {"whole has no separator", kCommaNarrowSpace, 12345, "12345"},
        // What "%.15G" writes, which no reader takes for a number.
        {"infinity", kDotComma, kInf, "INF"},
        {"negative infinity", kCommaDot, -kInf, "-INF"},
        {"not a number", kDotComma, std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {"negative not a number", kDotComma, -std::numeric_limits<double>::quiet_NaN(), "-NAN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextFromNumber(c.value, c.format), c.expected);
    }
}

// Number texts round as the C library's "%.15G" does, ties to even on the exact binary value,
// over a million values of every magnitude (a fixed seed), the values next to ties, and those
// that are no finite number.
TEST(TextFromNumber, RoundsAsTheCLibraryDoes) {
    // The C library's text for the value, with its "-0" written as "0", which the writer gives for
    // negative zero.
    auto reference = [](double value) {
        char text[40];
        std::snprintf(text, sizeof text, "%.15G", value);
        std::string expected = text;
        // The C library writes the exponent's zero and a "+"; the number texts write at least
        // two exponent digits, as it does.
        return expected == "-0" ? std::string("0") : expected;
    };
    // A fixed seed gives the same million values on every run, so a failure can be repeated.
    std::mt19937_64 random(20261213);
    // Exponents from -8 to 17 put values on both sides of the switches to exponent form at 0.0001
    // and 1E+15.
    std::uniform_real_distribution<double> power(-8, 17);
    std::vector<double> values;
    for (int i = 0; i < 1000000; ++i) {
        // Raising 10 to a uniform exponent spreads the values evenly over magnitudes rather than
        // over the number line.
        const double value = std::pow(10.0, power(random));
        // Alternate values are negated so the sign is exercised as often as not.
        values.push_back(i % 2 == 0 ? value : -value);
    }
    // Values whose 16th digit is a 5, and their neighbours: exact ties where binary has them.
    for (double tie : {0.5, 2.5, 1.25, 0.125, 123456789012344.5, 12345678901234.25,
                       1234567890123.125, 0.000123456789012345, 99999999999999.95}) {
        // Each tie is followed by its neighbour toward zero, its neighbour away from zero and its
        // negative; 123456789012344.5 is exact in binary, so it must round to even.
        values.insert(values.end(),
                      {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), -tie});
    }
    // The non-finite values, where the writer must match the C library's "INF" and "NAN".
    values.insert(values.end(), {kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN()});
    int differences = 0;
    for (double value : values) {
        const std::string text = TextFromNumber(value, kDotComma);
        // Every difference is counted but only the first ten are reported, keeping the log short
        // when many values differ.
        if (text != reference(value) && ++differences <= 10) {
            ADD_FAILURE() << std::setprecision(17) << value << ": " << text << ", the C library "
                          << reference(value);
        }
    }
    // Fails on any difference, reported or not.
    EXPECT_EQ(differences, 0);
}

// Writing then reading strictly gives back the value rounded to 15 significant digits, not the
// value itself: 0.1 + 0.2 writes "0.3" and reads as 0.3.
TEST(TextFromNumber, ReadsBackStrictlyInEveryFormat) {
    // Values cover grouping-sized numbers, exponent forms from 1e-300 to 1e300, and sums such as
    // 0.1 + 0.2 whose double needs 17 digits.
    const double values[] = {117,     52.5,  -66.25, 0.1 + 0.2, 1e15,   1.5e-7,
                             1.0 / 3, 1e300, 1e-300, 12345.678, -0.0001};
    // Each format writes its own decimal separator, and the strict reader reads it back in the
    // same format.
    for (const NumberFormat* format : {&kDotComma, &kCommaDot, &kCommaNarrowSpace}) {
        for (double value : values) {
            const std::string text = TextFromNumber(value, *format);
            // Reading back gives the value rounded to 15 significant digits.
            char rounded[32];
            // "%.14e" writes one digit before the point and fourteen after, the same 15
            // significant digits, and strtod turns them back into the nearest double.
            std::snprintf(rounded, sizeof rounded, "%.14e", value);
            EXPECT_EQ(NumberFromTextStrict(text, *format), std::strtod(rounded, nullptr)) << text;
        }
    }
}

// Money is a count of ten-thousandths, rounded once from the exact decimal with ties to even:
// "0.00015" is 1.5 ten-thousandths and gives 2, "0.00025" is 2.5 and also gives 2, while
// "0.00014999999999999999" gives 1 where rounding first to five places would give 0.00015 and then
// 2.
TEST(MoneyFromText, RoundsTheExactDecimalToFourPlaces) {
    // The limits of the count, 922337203685477.5807 and -922337203685477.5808 as amounts.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    using Result = std::variant<std::int64_t, ConversionFailure::Kind>;
    struct Case {
        const char* name;
        const NumberFormat& format;
        std::string text;
        Result expected;
    };
    // Five places round to four: "12.34567" is 123456.7 ten-thousandths and gives 123457. At the
    // top, "922337203685477.58074" rounds down to the largest count, while the tie
    // "922337203685477.58075" rounds to even, up to a count ending in 808, and overflows.
    const Case cases[] = {
        {"empty", kDotComma, "", kMismatch},
        {"word", kDotComma, "3 days", kMismatch},
        {"half", kDotComma, "52.5", 525000},
        {"grouped", kDotComma, "1,234.5", 12345000},
        {"five places round up", kDotComma, "12.34567", 123457},
        {"tie to even below", kDotComma, "0.00005", 0},
        {"tie to even above", kDotComma, "0.00015", 2},
        {"tie stays even", kDotComma, "0.00025", 2},
        {"past the tie", kDotComma, "0.000250001", 3},
        {"negative tie", kDotComma, "-0.00015", -2},
        {"no double rounding", kDotComma, "0.00014999999999999999", 1},
        {"largest", kDotComma, "922337203685477.5807", kMax},
        {"above largest", kDotComma, "922337203685477.5808", kOverflow},
        {"rounds down to largest", kDotComma, "922337203685477.58074", kMax},
        {"tie rounds beyond largest", kDotComma, "922337203685477.58075", kOverflow},
        {"smallest", kDotComma, "-922337203685477.5808", kMin},
        {"below smallest", kDotComma, "-922337203685477.5809", kOverflow},
        {"exponent form", kDotComma, "1.5E+3", 15000000},
        {"10^15", kDotComma, "1E+15", kOverflow},
        {"huge exponent", kDotComma, "1e300", kOverflow},
        {"tiny exponent", kDotComma, "1e-300", 0},
        {"negative tiny", kDotComma, "-1e-300", 0},
        {"400 digits", kDotComma, "9" + std::string(399, '9'), kOverflow},
        {"long fraction", kDotComma, "1." + std::string(100000, '0') + "1", 10000},
        {"comma decimals", kCommaDot, "52,5", 525000},
        {"group without a digit after it", kDotComma, "5,", kMismatch},
        {"point group before a fraction", kCommaDot, ".5", kMismatch},
        {"multi-byte group", kCommaNarrowSpace, "1\u202F000,25", 10002500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result read;
        // The catch turns a ConversionFailure into its kind; any other exception fails the test.
        try {
            read = MoneyFromText(c.text, c.format).tenThousandths;
        } catch (const ConversionFailure& failure) {
            read = failure.kind();
        }
        EXPECT_EQ(read, c.expected);
    }
}

// Sums are exact counts, and leaving std::int64_t throws Overflow. kSmallest plus kLargest is -1
// because the smallest count is one further from zero than the largest.
TEST(AddMoney, IsExactAndFailsOutsideTheRange) {
    constexpr Money kLargest{std::numeric_limits<std::int64_t>::max()};
    constexpr Money kSmallest{std::numeric_limits<std::int64_t>::min()};
    // 169.5 plus 78 is 247.5, as counts 1695000 + 780000.
    EXPECT_EQ(AddMoney(Money{1695000}, Money{780000}), Money{2475000});
    EXPECT_EQ(AddMoney(kLargest, Money{-1}), Money{kLargest.tenThousandths - 1});
    EXPECT_EQ(AddMoney(kSmallest, kLargest), Money{-1});
    // FailureOf gives the kind thrown by the call, compared here with kOverflow.
    EXPECT_EQ(FailureOf([&] { AddMoney(kLargest, Money{1}); }), kOverflow);
    EXPECT_EQ(FailureOf([&] { AddMoney(kSmallest, Money{-1}); }), kOverflow);
}

// Text drops trailing zeros; the printed form adds a space after the number and a space before any
// amount that is not negative, where others carry the minus.
TEST(TextFromMoney, WritesDigitsWithoutTrailingZeros) {
    struct Case {
        std::int64_t count;
        const NumberFormat& format;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {945000, kDotComma, "94.5", " 94.5 "},
        {1000000, kDotComma, "100", " 100 "},
        {12345600, kDotComma, "1234.56", " 1234.56 "},
        {1, kDotComma, "0.0001", " 0.0001 "},
        {1695000, kDotComma, "169.5", " 169.5 "},
        {-660000, kDotComma, "-66", "-66 "},
        {-5000, kDotComma, "-0.5", "-0.5 "},
        {0, kDotComma, "0", " 0 "},
        {std::numeric_limits<std::int64_t>::max(), kDotComma, "922337203685477.5807",
         " 922337203685477.5807 "},
        {std::numeric_limits<std::int64_t>::min(), kDotComma, "-922337203685477.5808",
         "-922337203685477.5808 "},
        {945000, kCommaDot, "94,5", " 94,5 "},
        {10002500, kCommaNarrowSpace, "1000,25", " 1000,25 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(TextFromMoney(Money{c.count}, c.format), c.text);
        EXPECT_EQ(PrintedMoney(Money{c.count}, c.format), c.printed);
        // Reading the text back gives the count itself for every row, both std::int64_t limits
        // included.
        EXPECT_EQ(MoneyFromText(TextFromMoney(Money{c.count}, c.format), c.format).tenThousandths,
                  c.count);
    }
}

// The sizes of the first four digit groups left of the decimal separator, as a format's
// grouping lays them out (its last size repeats; a 0 at the end leaves the rest ungrouped):
// {3} and {3, 3} both group in threes.
std::vector<unsigned> FirstFourGroups(const std::vector<unsigned>& groupSizes) {
    std::vector<unsigned> groups;
    // The loop stops at four groups, and at once on an empty list.
    for (std::size_t i = 0; groups.size() < 4 && !groupSizes.empty(); ++i) {
        // Past the end of the sizes the index stays on the last one, which repeats.
        const unsigned size = groupSizes[std::min(i, groupSizes.size() - 1)];
        // A zero leaves every further digit in one group, so no more sizes are listed.
        if (size == 0) {
            break;
        }
        groups.push_back(size);
    }
    return groups;
}

// The separators of real locales, as glibc defines them (scripts/install-deps.sh generates
// the locales this needs), and the groups they lay out: glibc releases spell the same
// grouping differently (en_US "3;3" in Debian 12's, "3" in Debian 13's).
TEST(NumberFormatOfLocale, ReadsTheLocalesSeparators) {
    struct Case {
        const char* locale;
        const char* decimal;
        const char* group;
        std::vector<unsigned> groups;
    };
    // {3, 3, 3, 3} is how any grouping in threes lays out its first four groups.
    const std::vector<unsigned> threes = {3, 3, 3, 3};
    const Case cases[] = {
        {"C", ".", ",", threes}, // groups nothing: "," in threes goes with "."
        {"C.UTF-8", ".", ",", threes},
        {"en_US.UTF-8", ".", ",", threes},
        {"de_DE.UTF-8", ",", ".", threes},
        {"fr_FR.UTF-8", ",", "\u202F", threes},
        {"de_CH.UTF-8", ".", "\u2019", threes},
        {"en_IN.UTF-8", ".", ",", {3, 2, 2, 2}},
        {"xx_NOWHERE.UTF-8", ".", ",", threes}, // unknown: the C locale's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const NumberFormat format = NumberFormatOfLocale(c.locale);
        EXPECT_EQ(format.decimalSeparator, c.decimal);
        EXPECT_EQ(format.groupSeparator, c.group);
        EXPECT_EQ(FirstFourGroups(format.groupSizes), c.groups);
    }
}

// A locale's numeric data is the C library's, which any locale installed may give: what a
// locale should not hold counts as absent, so that no number is read with it.
TEST(NumberFormatOf, TakesOnlySeparatorsNoNumberIsReadWith) {
    struct Case {
        const char* name;
        std::string decimal, group, grouping;
        NumberFormat expected;
    };
    // One byte of CHAR_MAX, the grouping value that means no further groups.
    const std::string charMax(1, CHAR_MAX);
    // clang-format off
    const Case cases[] = {
        {"German",                         ",", ".",  "\3\3", {",", ".", {3, 3}}},
        {"Indian",                         ".", ",",  "\3\2", {".", ",", {3, 2}}},
        {"French, a narrow space",         ",", "\u202F", "\3", {",", "\u202F", {3}}},
        {"a plain space groups",           ",", " ",  "\3",    {",", " ", {3}}},
        {"grouping ends at CHAR_MAX",      ".", ",",  "\3" + charMax, {".", ",", {3, 0}}},
        {"a grouping of CHAR_MAX alone",   ".", ",",  charMax,  {".", ",", {3}}},
        {"no grouping",                    ",", ".",  "",       {",", ".", {3}}},
        {"an empty decimal separator",     "",  ",",  "\3",    {".", ",", {3}}},
        {"an empty group separator",       ",", "",   "\3",    {",", ".", {3}}},
        {"one character for both",         ",", ",",  "\3",    {",", ".", {3}}},
        {"a digit for the point",          "5", ",",  "\3",    {".", ",", {3}}},
        {"another script's digit",         "\u0665", ",", "\3", {".", ",", {3}}},
        {"a digit for the groups",         ".", "0",  "\3",    {".", ",", {3}}},
        {"a minus for the point",          "-", ",",  "\3",    {".", ",", {3}}},
        {"an exponent letter for groups",  ".", "e",  "\3",    {".", ",", {3}}},
        {"a blank for the point",          " ", ",",  "\3",    {".", ",", {3}}},
        {"a line break for the groups",    ".", "\n", "\3",    {".", ",", {3}}},
        {"two characters",                 ",,", ".", "\3",    {".", ",", {3}}},
        {"malformed UTF-8",                "\xC3", ".", "\3",  {".", ",", {3}}},
        {"a control character",            "\x01", ".", "\3",  {".", ",", {3}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each field is compared apart, naming which of the three differs.
        const NumberFormat format = NumberFormatOf(c.decimal, c.group, c.grouping);
        EXPECT_EQ(format.decimalSeparator, c.expected.decimalSeparator);
        EXPECT_EQ(format.groupSeparator, c.expected.groupSeparator);
        EXPECT_EQ(format.groupSizes, c.expected.groupSizes);
    }
}

// Every text a clerk may type for a number, in each locale the counters use: a group separator
// stands only where the locale's grouping puts one, so that no text reads as another number.
TEST(NumberFromTextStrict, GroupsOnlyWhereTheLocaleGroups) {
    // Near forms of the separator are accepted too: a plain space or a no-break space where fr_FR
    // groups with a narrow space, an apostrophe where de_CH uses U+2019, and full-width digits and
    // separators.
    struct Case {
        const char* locale;
        std::string text;
        Reading expected;
    };
    // clang-format off
    const Case cases[] = {
        {"C",           "1,000",           1000.0},
        {"C",           "1,234,567.5",     1234567.5},
        {"C",           "12,34",           kMismatch},
        {"C",           "2.5",             2.5},
        {"en_US.UTF-8", "1,000",           1000.0},
        {"en_US.UTF-8", "1,234,567.5",     1234567.5},
        {"en_US.UTF-8", "1000",            1000.0},
        {"en_US.UTF-8", "12,34",           kMismatch},
        {"en_US.UTF-8", "1,0000",          kMismatch},
        {"en_US.UTF-8", "1,00",            kMismatch},
        {"en_US.UTF-8", "1000,000",        kMismatch}, // the leftmost group is too long
        {"en_US.UTF-8", "1,000000",        kMismatch},
        {"en_US.UTF-8", "2,5",             kMismatch},
        {"en_US.UTF-8", "-1,000e3",        -1000000.0},
        {"de_DE.UTF-8", "1.000",           1000.0},
        {"de_DE.UTF-8", "1.000,5",         1000.5},
        {"de_DE.UTF-8", "2.5",             kMismatch},
        {"de_DE.UTF-8", "2,5",             2.5},
        {"de_DE.UTF-8", "0,5",             0.5}, // half a day, never five
        {"de_DE.UTF-8", ".5",              kMismatch},
        {"de_DE.UTF-8", "12.34,5",         kMismatch},
        {"fr_FR.UTF-8", "1\u202F000,5",    1000.5},
        {"fr_FR.UTF-8", "1 000,5",         1000.5}, // a plain space typed for it
        {"fr_FR.UTF-8", "1\u00A0000",      1000.0}, // the other no-break space, as spreadsheets write it
        {"en_US.UTF-8", "1\u00A0000",      kMismatch}, // no space groups where commas do
        {"fr_FR.UTF-8", "12 34",           kMismatch},
        {"fr_FR.UTF-8", " 1 000 ",         1000.0},
        {"de_CH.UTF-8", "1\u2019000.5",    1000.5},
        {"de_CH.UTF-8", "1'000.5",         1000.5}, // an apostrophe typed for it
        {"de_CH.UTF-8", "1'00",            kMismatch},
        {"de_CH.UTF-8", "1,000",           kMismatch},
        {"en_IN.UTF-8", "12,34,567.5",     1234567.5},
        {"en_IN.UTF-8", "1,23,45,678",     12345678.0},
        {"en_IN.UTF-8", "1,234,567",       kMismatch}, // groups of three are not Indian
        {"en_IN.UTF-8", "123,456",         kMismatch},
        {"en_IN.UTF-8", "12,345",          12345.0},
        // Full-width separators beside full-width digits.
        {"en_US.UTF-8", "１，０００",       1000.0},
        {"en_US.UTF-8", "１２．５",         12.5},
        {"de_DE.UTF-8", "１２，５",         12.5},
        {"de_DE.UTF-8", "１．０００",       1000.0},
        {"en_US.UTF-8", "１，００",         kMismatch},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text + "\"");
        // Each row builds its format from the installed locale it names.
        const NumberFormat format = NumberFormatOfLocale(c.locale);
        const Reading read = ReadingOf([&] { return NumberFromTextStrict(c.text, format); });
        EXPECT_EQ(read, c.expected) << "gave " << Describe(read);
        // Money is read by the same rules.
        const auto money = FailureOf([&] { MoneyFromText(c.text, format); });
        // Only refusal is compared for the amount, not its value, since money rounds to four
        // places; the two readers must refuse the same texts.
        EXPECT_EQ(money.has_value(), std::holds_alternative<ConversionFailure::Kind>(c.expected))
            << "as an amount";
    }
}

// An odometer reading is read with blanks anywhere and "." as its only decimal separator, but
// only where that takes the whole text: what the number would stop at is refused instead of
// read as another number.
TEST(NumberFromTextLenientWhole, ReadsAReadingWholeOrRefusesIt) {
    // The de_DE rows show the dot rule: "12.000" is refused, while "12.5" and "1234.000" cannot be
    // groups and read as numbers; "1e400" gives infinity, not a failure.
    struct Case {
        const char* locale;
        std::string text;
        Reading expected;
    };
    // clang-format off
    const Case cases[] = {
        {"C",           "12150",      12150.0},
        {"C",           "",           0.0},
        {"C",           "   ",        0.0},   // looks empty
        {"C",           " 12 150 ",   12150.0},
        {"C",           "12150.5",    12150.5},
        {"C",           "-7",         -7.0},
        {"C",           "1e3",        1000.0},
        {"C",           "1e400",      kInf},  // the mileage step fails on it
        {"C",           "12,000",     kMismatch},
        {"C",           "abc",        kMismatch},
        {"C",           "12abc",      kMismatch},
        {"C",           "$12",        kMismatch},
        {"C",           "3.5.6",      kMismatch},
        {"C",           "1e",         kMismatch},
        {"C",           ".",          kMismatch},
        {"C",           "12.000",     12.0},  // "." is no group separator here
        {"en_US.UTF-8", "12,000",     kMismatch},
        {"en_US.UTF-8", "12.000",     12.0},
        {"de_DE.UTF-8", "12.000",     kMismatch}, // twelve thousand, or twelve?
        {"de_DE.UTF-8", "-1.500",     kMismatch},
        {"de_DE.UTF-8", "1.234.567",  kMismatch},
        {"de_DE.UTF-8", "12.5",       12.5},
        {"de_DE.UTF-8", "12.50",      12.5},
        {"de_DE.UTF-8", "1234.000",   1234.0}, // no grouping reads so
        {"de_DE.UTF-8", "0.000",      0.0},    // zero either way
        {"de_DE.UTF-8", "1.000e1",    10.0},
        {"de_DE.UTF-8", "12150",      12150.0},
        {"de_DE.UTF-8", "12,5",       kMismatch},
        {"fr_FR.UTF-8", "12.000",     12.0},
        {"en_US.UTF-8", "١٢١٥۰",      12150.0}, // Arabic-Indic, the last zero Persian
        {"en_US.UTF-8", "１２１５０",  12150.0},
        {"de_DE.UTF-8", "１２．０００", kMismatch},
        // Blanks anywhere, as if removed first; "." only; no hexadecimal.
        {"C",           "12 345",     12345.0},
        {"C",           " 1 2\t3\n4 ", 1234.0},
        {"C",           "- 7",        -7.0},
        {"C",           "+",          kMismatch},
        {"C",           ".5",         0.5},
        {"C",           "1 e 3",      1000.0},
        {"C",           "1e+x",       kMismatch},
        {"C",           "2E-1",       0.2},
        {"C",           "2E-1x",      kMismatch},
        {"C",           "0x1A",       kMismatch},
        {"C",           "\r5",        kMismatch},
        {"C",           "-1e400",     -kInf},
        {"C",           "1e-400",     0.0},
        {"C",           std::string(1 << 20, '7') + "e-1048570",
         std::strtod("777777.777777777777777777777777777777", nullptr)},
    };
    // clang-format on
    for (const Case& c : cases) {
        // Only the first 40 characters go into the trace, as the last row's text is over a million
        // sevens long; its expected double comes from a shorter text of sevens, the digits past it
        // leaving the nearest double unchanged.
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.text.substr(0, 40) + "\"");
        const NumberFormat format = NumberFormatOfLocale(c.locale);
        const Reading read = ReadingOf([&] { return NumberFromTextLenientWhole(c.text, format); });
        EXPECT_EQ(read, c.expected) << "gave " << Describe(read);
    }
}

} // namespace
} // namespace rental
