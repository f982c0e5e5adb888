/*
 * Tests CalculateInvoice, which takes the typed days, beginning and ending readings and a
 * NumberFormat, and either returns four written figures (daily charge, total mileage, mileage
 * charge and total rental charge) or throws an InvoiceFailure that names its kind, step, failing
 * figure and the typed figure behind it. The expected texts bear out 39 per day and 0.35 per unit
 * of mileage, so 3 days and readings 12000 to 12150 give 117, 150, 52.5 and 169.5. The cases cover
 * locales, scripts, pasted cells and overflow limits. Two helpers are also tested: FigureOfCell,
 * which trims a cell, and detail::TypedFigureOfLargerCharge, which picks the figure behind the
 * larger charge.
 */
#include "arith/figure_step.h"
#include "arith/invoice.h"
#include "formats.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace rental {
namespace {

using namespace rental::testing;

// One table row: a name for the trace, the locale's format and the three typed texts. format is a
// reference; each row binds it to a namespace constant from formats.h, which outlives the loop.
struct InvoiceCase {
    const char* name;
    const NumberFormat& format;
    std::string days, start, end;
    // The written figures in order daily charge, total mileage, mileage charge and total, compared
    // as one InvoiceTexts value.
    InvoiceTexts expected;
};

// Each row must come out whole. For "end below start", 1 day gives 39 and readings 500 to 200 give
// mileage -300; times 0.35 that is -105, so the total is 39 - 105 = -66.
TEST(CalculateInvoice, ChainsTheFourFiguresThroughTheirTexts) {
    const InvoiceCase cases[] = {
        {"typical", kDotComma, "3", "12000", "12150", {"117", "150", "52.5", "169.5"}},
        {"empty readings", kDotComma, "2", "", "", {"78", "0", "0", "78"}},
        {"fractional days", kDotComma, "2.5", "100", "100", {"97.5", "0", "0", "97.5"}},
        {"end below start", kDotComma, "1", "500", "200", {"39", "-300", "-105", "-66"}},
        {"noise is rounded away", kDotComma, "1", "0", "7", {"39", "7", "2.45", "41.45"}},
        {"blanks inside readings",
         kDotComma,
         "3",
         " 12 000",
         "12 150 ",
         {"117", "150", "52.5", "169.5"}},
        {"blank readings count as 0", kDotComma, "2", " ", "\t", {"78", "0", "0", "78"}},
        {"negative zero days", kDotComma, "-0", "", "", {"0", "0", "0", "0"}},
        {"grouped days", kDotComma, " 1,000 ", "", "", {"39000", "0", "0", "39000"}},
        {"fractional readings",
         kDotComma,
         "1",
         "10.25",
         "20.5",
         {"39", "10.25", "3.5875", "42.5875"}},
        // The largest readings calculated with: just below 10^15, exact.
        {"largest reading",
         kDotComma,
         "1",
         "0",
         "999999999999999",
         {"39", "999999999999999", "350000000000000", "350000000000039"}},
        {"huge mileage in exponent form",
         kDotComma,
         "1",
         "-999999999999999",
         "999999999999999",
         {"39", "2E+15", "700000000000000", "700000000000039"}},
        // A comma locale writes "52,5"; the total must read it back as 52.5, not 52.
        {"comma locale", kCommaDot, "3", "12000", "12150", {"117", "150", "52,5", "169,5"}},
        // Digits of the clerk's script read as ASCII ones; the figures are written in ASCII.
        {"Persian digits", kDotComma, "۳", "۱۲۰۰۰", "۱۲۱۵۰", {"117", "150", "52.5", "169.5"}},
        {"Persian digits, comma locale",
         kCommaDot,
         "۳",
         "۱۲۰۰۰",
         "۱۲۱۵۰",
         {"117", "150", "52,5", "169,5"}},
        {"comma locale fraction",
         kCommaNarrowSpace,
         "2,5",
         "0",
         "7",
         {"97,5", "7", "2,45", "99,95"}},
    };
    for (const InvoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Any difference in any of the four texts fails the row, including the decimal separator
        // ("52,5" against "52.5").
        EXPECT_EQ(CalculateInvoice(c.days, c.start, c.end, c.format), c.expected);
    }
}

// A failing Calculate says which figure failed and which typed figure lies behind it.
TEST(CalculateInvoice, FailsAtTheFirstStepThatFailsAndNamesItsFigure) {
    // A short alias that keeps the aligned table below readable.
    constexpr Figure days = Figure::DaysRented;
    struct Case {
        const char* name;
        std::string days, start, end;
        ConversionFailure::Kind kind;
        // figure is the one the failure is charged to; typedFigure is the typed text behind it. In
        // every row here the two coincide.
        Figure figure;
        // The rows also fix the order of checks: days are judged before either reading, and the
        // beginning reading before the ending one. So empty days beside a start of "1e400" fail as
        // a days mismatch, not a reading overflow.
        Figure typedFigure;
    };
    // clang-format off
    const Case cases[] = {
        {"empty days",                      "",      "0",    "10",                     kMismatch, days,                      days},
        {"days in words",                   "three", "0",    "10",                     kMismatch, days,                      days},
        {"days before readings",            "",      "1e400", "0",                     kMismatch, days,                      days},
        {"days beyond the range",           "1e400", "",     "",                       kOverflow, days,                      days},
        {"daily charge beyond the range",   "1e307", "",     "",                       kOverflow, days,                      days},
        // A typed figure of 10^15 or more, where whole numbers stop being exact, is that figure's,
        // however written; one too large to read as well. So no mileage or total can overflow.
        {"days at the limit",               "1e15",  "",     "",                       kOverflow, days,                      days},
        {"negative days at the limit",      "-1000000000000000", "", "",               kOverflow, days,                      days},
        {"beginning beyond the range",      "1",     "1e400", "0",                     kOverflow, Figure::BeginningReading,  Figure::BeginningReading},
        {"ending beyond the range",         "1",     "0",    "-1e400",                 kOverflow, Figure::EndingReading,     Figure::EndingReading},
        {"both readings beyond the range",  "1",     "1e400", "1e400",                 kOverflow, Figure::BeginningReading,  Figure::BeginningReading},
        {"eighteen-digit readings",         "1",     "123456789012345678", "123456789012345978", kOverflow, Figure::BeginningReading, Figure::BeginningReading},
        {"seventeen-digit ending",          "1",     "0",    "12345678901234868",      kOverflow, Figure::EndingReading,     Figure::EndingReading},
        {"ending at the limit, exponent",   "1",     "0",    "1E15",                   kOverflow, Figure::EndingReading,     Figure::EndingReading},
        {"readings of opposite signs",      "1",     "-1e308", "1e308",                kOverflow, Figure::BeginningReading,  Figure::BeginningReading},
        {"days of a total beyond the range", "4e306", "0",   "1.7e308",                kOverflow, days,                      days},
        // A reading that is not read whole is refused, the beginning one first.
        {"grouped readings",                "1",     "12,000", "12,150",               kMismatch, Figure::BeginningReading,  Figure::BeginningReading},
        {"letters for the beginning",       "1",     "abc",  "12150",                  kMismatch, Figure::BeginningReading,  Figure::BeginningReading},
        {"letters after the ending",        "1",     "12000", "12abc",                 kMismatch, Figure::EndingReading,     Figure::EndingReading},
        {"currency sign",                   "1",     "$12",  "",                       kMismatch, Figure::BeginningReading,  Figure::BeginningReading},
        {"second point",                    "1",     "",     "3.5.6",                  kMismatch, Figure::EndingReading,     Figure::EndingReading},
        {"days before a refused reading",   "x",     "abc",  "",                       kMismatch, days,                      days},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every row must throw; returning normally reaches ADD_FAILURE. Only InvoiceFailure is
            // caught, so any other exception escapes the loop.
            CalculateInvoice(c.days, c.start, c.end, kDotComma);
            ADD_FAILURE() << "no failure";
        } catch (const InvoiceFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind);
            // Every failure in this table is reported at the Calculate step, whichever figure
            // caused it.
            EXPECT_EQ(failure.step(), Step::Calculate);
            EXPECT_EQ(failure.figure(), c.figure);
            EXPECT_EQ(failure.typedFigure(), c.typedFigure);
        }
    }
}

// The clerk's typing in the locales of the counters: each text reads as the clerk meant it,
// or is refused; none is read as another number.
TEST(CalculateInvoice, ReadsTheClerksTypingAsMeantInEveryLocale) {
    using Outcome = std::variant<InvoiceTexts, Figure>; // the figures, or the refused figure
    // Each row gives a locale name, the three typed texts and either the four figures or the
    // figure that must be refused.
    struct Case {
        const char* locale;
        std::string days, start, end;
        Outcome expected;
    };
    // Both constants hold the same rental. Only the decimal separator of the two fractional
    // charges differs, because the whole figures 117 and 150 are written alike in every locale.
    const InvoiceTexts example{"117", "150", "52.5", "169.5"};
    const InvoiceTexts commaExample{"117", "150", "52,5", "169,5"};
    // clang-format off
    const Case cases[] = {
        // The example rental, everywhere.
        {"C",           "3",      "12000",  "12150",  example},
        {"en_US.UTF-8", "3",      "12000",  "12150",  example},
        {"de_DE.UTF-8", "3",      "12000",  "12150",  commaExample},
        {"fr_FR.UTF-8", "3",      "12000",  "12150",  commaExample},
        {"de_CH.UTF-8", "3",      "12000",  "12150",  example},
        {"en_IN.UTF-8", "3",      "12000",  "12150",  example},
        // Texts that were read as other numbers.
        {"de_DE.UTF-8", "2.5",    "100",    "100",    Figure::DaysRented},
        {"en_US.UTF-8", "12,34",  "100",    "100",    Figure::DaysRented},
        {"en_US.UTF-8", "3",      "12,000", "12,150", Figure::BeginningReading},
        {"de_DE.UTF-8", "3",      "12.000", "12.150", Figure::BeginningReading},
        {"C",           "3",      "abc",    "12150",  Figure::BeginningReading},
        {"C",           "3",      "12abc",  "12150",  Figure::BeginningReading},
        {"C",           "3",      "12000",  "$12",    Figure::EndingReading},
        {"C",           "3",      "12000",  "3.5.6",  Figure::EndingReading},
        // Texts that were refused or cut short, typed as the clerk's keyboard types them.
        {"en_US.UTF-8", "3",      "12000",  "١٢١٥۰",  example},
        {"en_US.UTF-8", "１２．５", "",      "",       InvoiceTexts{"487.5", "0", "0", "487.5"}},
        // Grouping where the locale groups.
        {"en_US.UTF-8", "1,000",  "",       "",       InvoiceTexts{"39000", "0", "0", "39000"}},
        {"de_DE.UTF-8", "2,5",    "100",    "100",    InvoiceTexts{"97,5", "0", "0", "97,5"}},
        {"fr_FR.UTF-8", "1 000",  "",       "",       InvoiceTexts{"39000", "0", "0", "39000"}},
        {"en_IN.UTF-8", "1,00,000", "",     "",       InvoiceTexts{"3900000", "0", "0", "3900000"}},
        // Corrections stay: negative days, an end reading below the start.
        {"de_DE.UTF-8", "-1",     "500",    "200",    InvoiceTexts{"-39", "-300", "-105", "-144"}},
        {"de_DE.UTF-8", "1",      "12.5",   "",       InvoiceTexts{"39", "-12,5", "-4,375", "34,625"}},
        // Either no-break space groups where the locale groups with one (fr_FR has U+202F).
        {"fr_FR.UTF-8", "1\u00A0000", "",   "",       InvoiceTexts{"39000", "0", "0", "39000"}},
        {"fr_FR.UTF-8", "1\u202F000", "",   "",       InvoiceTexts{"39000", "0", "0", "39000"}},
        {"fr_FR.UTF-8", "1\u00A0000\u202F000", "", "", InvoiceTexts{"39000000", "0", "0", "39000000"}},
        {"en_US.UTF-8", "1\u00A0000", "",   "",       Figure::DaysRented},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The format is rebuilt from the locale name for each row. For de_DE, start "12.5" with an
        // empty end gives mileage 0 - 12.5 = -12.5, a charge of -4.375 and a total of 39 - 4.375 =
        // 34.625, written with commas.
        const NumberFormat format = NumberFormatOfLocale(c.locale);
        SCOPED_TRACE(std::string(c.locale) + " \"" + c.days + "\" \"" + c.start + "\" \"" + c.end +
                     "\"");
        try {
            // Full-width "１２．５" days read as 12.5, and 12.5 × 39 = 487.5. en_IN's "1,00,000" reads
            // as 100000 days, giving 3900000.
            const InvoiceTexts invoice = CalculateInvoice(c.days, c.start, c.end, format);
            // Wrapping the result in Outcome makes a row that expected a refused figure fail here,
            // with all four figures printed.
            EXPECT_EQ(Outcome(invoice), c.expected)
                << "gave " << invoice.dailyCharge << ", " << invoice.totalMileage << ", "
                << invoice.mileageCharge << ", " << invoice.totalRentalCharge;
        } catch (const InvoiceFailure& failure) {
            // A refusal must match the expected figure. Wrapping it likewise makes a row that
            // expected figures fail, with "was refused".
            EXPECT_EQ(Outcome(failure.figure()), c.expected) << "was refused";
            // Every refusal in this locale table must be a type mismatch, never an overflow. The
            // figure charged must also be the typed one itself.
            EXPECT_EQ(failure.kind(), kMismatch);
            EXPECT_EQ(failure.typedFigure(), failure.figure());
        }
    }
}

// Figures pasted from a spreadsheet: a cell's line break or tab is a blank around its figure,
// while one between two figures (two cells pasted at once) is never read as one number.
TEST(CalculateInvoice, ReadsPastedCellsAsOneFigureEachOrRefusesThem) {
    using Outcome = std::variant<InvoiceTexts, Figure>; // the figures, or the refused figure
    // The same shape as the locale rows, plus a name because several rows share one locale.
    struct Case {
        const char* name;
        const char* locale;
        std::string days, start, end;
        Outcome expected;
    };
    // The rental that most rows here must reproduce from cells padded with tabs and line breaks.
    const InvoiceTexts example{"117", "150", "52.5", "169.5"};
    // clang-format off
    const Case cases[] = {
        {"days ending a cell",            "en_US.UTF-8", "3\n",     "12000",       "12150",         example},
        {"days ending a Windows cell",    "en_US.UTF-8", "3\r\n",   "12000",       "12150",         example},
        {"days ending a Mac cell",        "en_US.UTF-8", "3\r",     "12000",       "12150",         example},
        {"days of a row",                 "en_US.UTF-8", "\t3\t",   "12000",       "12150",         example},
        {"comma days ending a cell",      "de_DE.UTF-8", "2,5\r\n", "",            "",              InvoiceTexts{"97,5", "0", "0", "97,5"}},
        {"readings ending cells",         "en_US.UTF-8", "3",       "\n12000\r\n", "12150\r\n",     example},
        {"reading of line breaks only",   "en_US.UTF-8", "3",       "\r\n",        "12150\t",       InvoiceTexts{"117", "12150", "4252.5", "4369.5"}},
        {"spaces inside a reading stay",  "en_US.UTF-8", "3",       "12 000\r\n",  "12 150",        example},
        {"two cells of a column",         "de_DE.UTF-8", "3",       "12000",       "12150\n12300",  Figure::EndingReading},
        {"two cells of a row",            "de_DE.UTF-8", "3",       "12000\t12150", "",             Figure::BeginningReading},
        {"two Windows cells",             "en_US.UTF-8", "3",       "12000\r\n1",  "12150",         Figure::BeginningReading},
        {"two cells of days",             "en_US.UTF-8", "3\t4",    "12000",       "12150",         Figure::DaysRented},
        {"days before readings",          "en_US.UTF-8", "3\n4",    "1\t2",        "",              Figure::DaysRented},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NumberFormat format = NumberFormatOfLocale(c.locale);
        try {
            // Start "\r\n" trims to a blank, which counts as 0, and end "12150\t" trims to 12150.
            // The mileage of 12150 times 0.35 gives 4252.5, and adding 117 gives 4369.5.
            const InvoiceTexts invoice = CalculateInvoice(c.days, c.start, c.end, format);
            EXPECT_EQ(Outcome(invoice), c.expected) << "gave " << invoice.totalMileage;
        } catch (const InvoiceFailure& failure) {
            // A tab or line break left between two figures must refuse the first field holding it,
            // and only as a type mismatch.
            EXPECT_EQ(Outcome(failure.figure()), c.expected) << "was refused";
            EXPECT_EQ(failure.kind(), kMismatch);
        }
    }
}

TEST(FigureOfCell, DropsBlanksAndLineBreaksAtTheEndsOnly) {
    // Each pair is a cell and its figure after trimming. Spaces, tabs, CR and LF go from the ends
    // only, so "12 000" keeps its inner space. No-break spaces are never trimmed.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"\r\n", ""},
        {" 3 ", "3"},     {"\t12 000\r\n", "12 000"},
        {"1\n2", "1\n2"}, {"\u00A03\u00A0", "\u00A03\u00A0"},
    };
    for (const auto& [text, figure] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(FigureOfCell(text), figure);
        // HoldsSeveralCells must be true exactly when a tab, CR or LF survives the trim. "1\n2"
        // holds several; "\t12 000\r\n" trims to "12 000" and holds one.
        EXPECT_EQ(HoldsSeveralCells(text), figure.find_first_of("\t\r\n") != std::string::npos);
    }
}

TEST(TypedFigureOfLargerCharge, IsTheOneBehindTheLargerMagnitude) {
    struct Case {
        const char* daily;
        const char* mileage;
        Figure expected;
    };
    // Magnitudes decide, so "-105" outweighs "39" and "-1E+300" outweighs "5E+299". An equal pair
    // such as 39 beside 39 goes to DaysRented. A text too large to read counts as the larger, and
    // an empty text as the smaller.
    const Case cases[] = {
        {"117", "52.5", Figure::DaysRented},
        {"39", "3.5E+299", Figure::OdometerReadings},
        {"39", "-105", Figure::OdometerReadings},
        {"-1E+300", "5E+299", Figure::DaysRented},
        {"39", "39", Figure::DaysRented},
        {"39", "1.79769313486232E+308", Figure::OdometerReadings}, // too large to read
        {"1.79769313486232E+308", "1E+300", Figure::DaysRented},
        {"", "1", Figure::OdometerReadings}, // no number is the smaller
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.daily) + " beside " + c.mileage);
        // Both charge texts are read with kDotComma, so "52.5" is fifty-two and a half.
        EXPECT_EQ(detail::TypedFigureOfLargerCharge(c.daily, c.mileage, kDotComma), c.expected);
    }
}

} // namespace
} // namespace rental
