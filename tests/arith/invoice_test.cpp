#include "arith/figure_step.h"
#include "arith/invoice.h"
#include "formats.h"

#include <optional>
#include <string>

namespace rental {
namespace {

using namespace rental::testing;

struct InvoiceCase {
    const char* name;
    const NumberFormat& format;
    std::string days, start, end;
    InvoiceTexts expected;
};

TEST(CalculateInvoice, ChainsTheFourFiguresThroughTheirTexts) {
    const InvoiceCase cases[] = {
        {"typical", kDotComma, "3", "12000", "12150", {"117", "150", "52.5", "169.5"}},
        {"empty readings", kDotComma, "2", "", "", {"78", "0", "0", "78"}},
        {"fractional days", kDotComma, "2.5", "100", "100", {"97.5", "0", "0", "97.5"}},
        {"end below start", kDotComma, "1", "500", "200", {"39", "-300", "-105", "-66"}},
        {"noise is rounded away", kDotComma, "1", "0", "7", {"39", "7", "2.45", "41.45"}},
        {"grouped readings stop at the comma",
         kDotComma,
         "1",
         "12,000",
         "12,150",
         {"39", "0", "0", "39"}},
        {"negative zero days", kDotComma, "-0", "", "", {"0", "0", "0", "0"}},
        {"grouped days", kDotComma, " 1,000 ", "", "", {"39000", "0", "0", "39000"}},
        {"fractional readings",
         kDotComma,
         "1",
         "10.25",
         "20.5",
         {"39", "10.25", "3.5875", "42.5875"}},
        {"huge mileage in exponent form",
         kDotComma,
         "1",
         "0",
         "1e20",
         {"39", "1E+20", "3.5E+19", "3.5E+19"}},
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
        EXPECT_EQ(CalculateInvoice(c.days, c.start, c.end, c.format), c.expected) << c.name;
    }
}

// A failing Calculate says which figure failed and which typed figure lies behind it: a total
// too large comes from its larger charge, which at Calculate is always the daily one (the
// mileage charge is at most 0.35 of the largest number).
TEST(CalculateInvoice, FailsAtTheFirstStepThatFailsAndNamesItsFigure) {
    constexpr Figure days = Figure::DaysRented;
    constexpr Figure readings = Figure::OdometerReadings;
    struct Case {
        const char* name;
        std::string days, start, end;
        ConversionFailure::Kind kind;
        Figure figure;
        Figure typedFigure;
    };
    // clang-format off
    const Case cases[] = {
        {"empty days",                      "",      "0",    "10",                     kMismatch, days,                      days},
        {"days in words",                   "three", "0",    "10",                     kMismatch, days,                      days},
        {"days before readings",            "",      "1e400", "0",                     kMismatch, days,                      days},
        {"days beyond the range",           "1e400", "",     "",                       kOverflow, days,                      days},
        {"daily charge beyond the range",   "1e307", "",     "",                       kOverflow, days,                      days},
        {"reading beyond the range",        "1",     "1e400", "0",                     kOverflow, readings,                  readings},
        {"both readings beyond the range",  "1",     "1e400", "1e400",                 kOverflow, readings,                  readings},
        {"mileage rounds beyond the range", "1",     "0",    "1.7976931348623157e308", kOverflow, readings,                  readings},
        {"total beyond the range",          "4e306", "0",    "1.7e308",                kOverflow, Figure::TotalRentalCharge, days},
    };
    // clang-format on
    for (const Case& c : cases) {
        try {
            CalculateInvoice(c.days, c.start, c.end, kDotComma);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const InvoiceFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind) << c.name;
            EXPECT_EQ(failure.step(), Step::Calculate) << c.name;
            EXPECT_EQ(failure.figure(), c.figure) << c.name;
            EXPECT_EQ(failure.typedFigure(), c.typedFigure) << c.name;
        }
    }
}

TEST(TypedFigureOfLargerCharge, IsTheOneBehindTheLargerMagnitude) {
    struct Case {
        const char* daily;
        const char* mileage;
        Figure expected;
    };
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
        EXPECT_EQ(detail::TypedFigureOfLargerCharge(c.daily, c.mileage, kDotComma), c.expected)
            << c.daily << " beside " << c.mileage;
    }
}

} // namespace
} // namespace rental
