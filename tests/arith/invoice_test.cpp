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

TEST(CalculateInvoice, FailsAtTheFirstStepThatFailsAndNamesItsFigure) {
    struct Case {
        const char* name;
        std::string days, start, end;
        ConversionFailure::Kind kind;
        Figure figure;
    };
    const Case cases[] = {
        {"empty days", "", "0", "10", kMismatch, Figure::DaysRented},
        {"days in words", "three", "0", "10", kMismatch, Figure::DaysRented},
        {"days before readings", "", "1e400", "0", kMismatch, Figure::DaysRented},
        {"days beyond the range", "1e400", "", "", kOverflow, Figure::DaysRented},
        {"daily charge beyond the range", "1e307", "", "", kOverflow, Figure::DaysRented},
        {"reading beyond the range", "1", "1e400", "0", kOverflow, Figure::OdometerReadings},
        {"both readings beyond the range", "1", "1e400", "1e400", kOverflow,
         Figure::OdometerReadings},
        {"mileage rounds beyond the range", "1", "0", "1.7976931348623157e308", kOverflow,
         Figure::OdometerReadings},
        {"total beyond the range", "4e306", "0", "1.7e308", kOverflow, Figure::TotalRentalCharge},
    };
    for (const Case& c : cases) {
        try {
            CalculateInvoice(c.days, c.start, c.end, kDotComma);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const ConversionFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind) << c.name;
            EXPECT_EQ(failure.figure(), c.figure) << c.name;
        }
    }
}

} // namespace
} // namespace rental
