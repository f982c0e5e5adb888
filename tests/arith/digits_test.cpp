// Clerks type the digits of their script: every reader takes the decimal digits of any script
// where it takes ASCII digits, all digits of one number from one script.

#include "formats.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

namespace rental {
namespace {

using namespace rental::testing;

constexpr double kInf = std::numeric_limits<double>::infinity();

using MoneyReading = std::variant<std::int64_t, ConversionFailure::Kind>;

Reading StrictReading(std::string_view text, const NumberFormat& format) {
    return ReadingOf([&] { return NumberFromTextStrict(text, format); });
}

MoneyReading MoneyReadingOf(std::string_view text, const NumberFormat& format) {
    try {
        return MoneyFromText(text, format).tenThousandths;
    } catch (const ConversionFailure& failure) {
        return failure.kind();
    }
}

// The scripts the counter's keyboards type digits in, by their zero; one of four bytes too.
struct Script {
    const char* name;
    char32_t zero;
};
const Script kScripts[] = {
    {"ASCII", U'0'},           {"Persian", U'\u06F0'},    {"Arabic-Indic", U'\u0660'},
    {"Devanagari", U'\u0966'}, {"full-width", U'\uFF10'}, {"mathematical bold", U'\U0001D7CE'},
};

// The pattern written for a clerk: its digits in the script, its "." and "," as the format's
// decimal and group separators; everything else as it stands.
std::string Typed(std::string_view pattern, const Script& script, const NumberFormat& format) {
    std::string text;
    for (char c : pattern) {
        if (c >= '0' && c <= '9') {
            text += Utf8(script.zero + static_cast<char32_t>(c - '0'));
        } else if (c == '.') {
            text += format.decimalSeparator;
        } else if (c == ',') {
            text += format.groupSeparator;
        } else {
            text += c;
        }
    }
    return text;
}

// The formats of the C locale, a "." locale and a comma locale, as the user's would be read.
struct Locale {
    const char* name;
    NumberFormat format;
};
const Locale kLocales[] = {
    {"C", NumberFormatOfLocale("C")},
    {"en_US", NumberFormatOfLocale("en_US.UTF-8")},
    {"de_DE", NumberFormatOfLocale("de_DE.UTF-8")},
};

// Halfway between 1 and the next double: only the digits beyond the first 19 decide.
const std::string kHalfAfterOne = "1.00000000000000011102230246251565404236316680908203125";

TEST(DigitsOfAnyScript, StrictReaderReadsEveryScriptInEveryLocale) {
    struct Case {
        const char* name;
        std::string pattern;
        Reading expected;
    };
    const Case cases[] = {
        {"days", "3", 3.0},
        {"reading", "12150", 12150.0},
        {"signed fraction in blanks", " -169.5\t", -169.5},
        {"below one", "+0.35", 0.35},
        {"grouped", "12,150.75", 12150.75},
        {"two groups", "1,234,567", 1234567.0},
        {"fraction alone", ".5", 0.5},
        {"exponent", "1.5e3", 1500.0},
        {"negative exponent", "25E-1", 2.5},
        {"zeros before a digit", "000000000000000000000042", 42.0},
        {"beyond 19 digits", kHalfAfterOne, 1.0},
        {"past halfway beyond 19 digits", kHalfAfterOne + "1", std::nextafter(1.0, 2.0)},
        {"largest double", "1.7976931348623157e308", DBL_MAX},
        {"400 digits", "1" + std::string(399, '0'), kOverflow},
        {"huge exponent", "1e400", kOverflow},
        {"tiny exponent", "1e-400", 0.0},
        {"two groups in a row", "1,,000", kMismatch},
        {"group after the last digit", "5,", kMismatch},
        {"group before the first digit", ",5", kMismatch},
        {"group before the point", "1,.5", kMismatch},
        {"two points", "1.2.3", kMismatch},
        {"exponent without digits", "1e", kMismatch},
        {"exponent sign only", "1e+", kMismatch},
        {"word after", "3 days", kMismatch},
    };
    for (const Locale& locale : kLocales) {
        for (const Script& script : kScripts) {
            for (const Case& c : cases) {
                const std::string text = Typed(c.pattern, script, locale.format);
                SCOPED_TRACE(std::string(locale.name) + ", " + script.name + ", " + c.name + " \"" +
                             text + "\"");
                const Reading read = StrictReading(text, locale.format);
                EXPECT_EQ(read, c.expected) << "gave " << Describe(read);
            }
        }
    }
}

TEST(DigitsOfAnyScript, MoneyReaderReadsEveryScriptInEveryLocale) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* name;
        std::string pattern;
        MoneyReading expected;
    };
    const Case cases[] = {
        {"total", "169.5", 1695000},
        {"grouped", "12,000.25", 120002500},
        {"tie to even", "0.00015", 2},
        {"largest", "922337203685477.5807", kMax},
        {"beyond 19 digits, rounds to the largest", "922337203685477.58074", kMax},
        {"beyond 19 digits, ties beyond the largest", "922337203685477.58075", kOverflow},
        {"long fraction", "1." + std::string(100, '0') + "1", 10000},
        {"exponent", "1.5E+3", 15000000},
        {"group before the point", "1,.5", kMismatch},
    };
    for (const Locale& locale : kLocales) {
        for (const Script& script : kScripts) {
            for (const Case& c : cases) {
                const std::string text = Typed(c.pattern, script, locale.format);
                SCOPED_TRACE(std::string(locale.name) + ", " + script.name + ", " + c.name + " \"" +
                             text + "\"");
                EXPECT_EQ(MoneyReadingOf(text, locale.format), c.expected);
            }
        }
    }
}

TEST(DigitsOfAnyScript, OdometerReaderReadsEveryScript) {
    struct Case {
        const char* name;
        std::string pattern; // "." stays the decimal separator, "," stays a comma
        Reading expected;
    };
    const Case cases[] = {
        {"reading", "12000", 12000.0},
        {"blank inside", "12 150", 12150.0},
        {"blanks of every kind", " 1 2\t3\n4 ", 1234.0},
        {"comma ends", "1,234", kMismatch},
        {"second point ends", "3.5.6", kMismatch},
        {"blank after sign", "- 7", -7.0},
        {"spaced exponent", "1 e 3", 1000.0},
        {"exponent without digits", "1e", kMismatch},
        {"exponent", "2E-1", 0.2},
        {"exponent then letters", "2E-1x", kMismatch},
        {"huge exponent", "1e400", kInf},
        {"beyond 15 digits", "1" + std::string(30, '0') + "e-30", 1.0},
    };
    for (const Script& script : kScripts) {
        for (const Case& c : cases) {
            // The reader's separators are fixed: the C locale's pattern is the text.
            const std::string text = Typed(c.pattern, script, kDotComma);
            SCOPED_TRACE(std::string(script.name) + ", " + c.name + " \"" + text + "\"");
            const Reading read =
                ReadingOf([&] { return NumberFromTextLenientWhole(text, kDotComma); });
            EXPECT_EQ(read, c.expected) << "gave " << Describe(read);
        }
    }
}

// All digits of one number are of one script: a change of script ends the number, as any
// other character does, and leaves a text that no whole reader takes.
TEST(DigitsOfAnyScript, OneNumberHoldsOneScript) {
    struct Case {
        const char* name;
        std::string text;
        Reading strict;
        Reading odometer; // as the odometer readings are read
    };
    const Case cases[] = {
        {"Persian", "۱۲۱۵۰", 12150.0, 12150.0},
        {"Arabic-Indic", "١٢٫٥", kMismatch,
         kMismatch}, // "٫" is a separator only where a locale says so
        {"Persian then ASCII", "۱۲3", kMismatch, kMismatch},
        {"ASCII then Persian", "12۳", kMismatch, kMismatch},
        // The two look alike, have the same values and keyboards mix them: one set of ten.
        {"Persian then Arabic-Indic", "۱٢", 12.0, 12.0},
        {"Arabic-Indic then Persian", "١٢١٥۰", 12150.0, 12150.0},
        {"Persian and Arabic-Indic across a group", "۱,٢٣٤", 1234.0, kMismatch},
        {"script change after a group", "۱,2٣٤", kMismatch, kMismatch},
        {"script change after the point", "۱.5", kMismatch, kMismatch},
        {"ASCII exponent of a Persian number", "۱e3", kMismatch, kMismatch},
        {"Persian exponent of an ASCII number", "1e۳", kMismatch, kMismatch},
        {"Devanagari exponent of a Devanagari number", "१e-२", 0.01, 0.01},
        // Mathematical bold 9 and double-struck 0 stand side by side, in two sets of ten.
        {"neighbouring sets", "𝟗𝟘", kMismatch, kMismatch},
        // A keyboard in full-width mode types the sign, separators and exponent letter
        // full-width too; they count as ASCII beside full-width digits only.
        {"full-width point", "１２．５", 12.5, 12.5},
        {"full-width minus", "－１", -1.0, -1.0},
        {"full-width plus", "＋１", 1.0, 1.0},
        {"full-width exponent letter", "１ｅ３", 1000.0, 1000.0},
        {"full-width exponent and sign", "１Ｅ－２", 0.01, 0.01},
        {"full-width point beside ASCII digits", "12．5", kMismatch, kMismatch},
        {"full-width minus before ASCII digits", "－1", kMismatch, kMismatch},
        {"full-width point before ASCII digits", "．5", kMismatch, kMismatch},
        {"ASCII point beside full-width digits", "１２.５", 12.5, 12.5},
        {"minus sign", "\u22127", -7.0, -7.0},
        {"minus sign in the exponent", "1e\u22122", 0.01, 0.01},
        {"minus sign before Persian digits", "\u2212۷", -7.0, -7.0},
        {"superscript is no decimal digit", "²", kMismatch, kMismatch},
        {"roman numeral is no decimal digit", "Ⅻ", kMismatch, kMismatch},
        {"half a Persian digit", "\xDB", kMismatch, kMismatch},
        {"half a Persian digit after one", "۱\xDB", kMismatch, kMismatch},
        {"half a four-byte digit", "\xF0\x9D\x9F", kMismatch, kMismatch},
        {"overlong ASCII 1", "\xC0\xB1", kMismatch, kMismatch},
        {"overlong Persian 1", "\xE0\x9B\xB1", kMismatch, kMismatch},
        {"continuation byte alone", "\xB1", kMismatch, kMismatch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reading read = StrictReading(c.text, kDotComma);
        EXPECT_EQ(read, c.strict) << "gave " << Describe(read);
        const Reading odometer =
            ReadingOf([&] { return NumberFromTextLenientWhole(c.text, kDotComma); });
        EXPECT_EQ(odometer, c.odometer) << "gave " << Describe(odometer);
        const MoneyReading money = MoneyReadingOf(c.text, kDotComma);
        if (std::holds_alternative<ConversionFailure::Kind>(c.strict)) {
            EXPECT_EQ(money, MoneyReading(kMismatch));
        }
    }
}

// Where a locale writes Arabic separators, they go with Arabic-Indic digits.
TEST(DigitsOfAnyScript, ArabicSeparatorsStandBetweenArabicIndicDigits) {
    const NumberFormat arabic{"\u066B", "\u066C"};
    EXPECT_EQ(NumberFromTextStrict("١٬٢٣٤٫٥", arabic), 1234.5);
    EXPECT_EQ(MoneyFromText("١٬٢٣٤٫٥", arabic).tenThousandths, 12345000);
    EXPECT_EQ(FailureOf([&] { NumberFromTextStrict("١٬٢٣٤٫5", arabic); }), kMismatch);
    EXPECT_EQ(FailureOf([&] { NumberFromTextStrict("١٬٬٢", arabic); }), kMismatch);
}

} // namespace
} // namespace rental
