/*
 * Drives RentalLedger::RecordInvoice through a small helper and checks each LedgerEntry it
 * returns: the summary line built from the typed name, car and total, where the name and car stand
 * in that line, and the three running totals as text. The ledger keeps its sums from call to call,
 * so calls within one test add up. Each test gets a fresh fixture, and the failure test also
 * reassigns the ledger for every row. Charges are read in the NumberFormat given. A recording that
 * fails throws InvoiceFailure and must leave the sums as they were.
 */
#include "arith/ledger.h"
#include "formats.h"

#include <string>

namespace rental {
namespace {

using namespace rental::testing;

class RentalLedgerTest : public ::testing::Test {
protected:
    // Records one invoice with kDotComma unless a format is passed, so every call adds to the same
    // ledger's sums; the entry returned holds the line and the totals after this invoice.
    LedgerEntry record(std::string_view name, std::string_view car, std::string_view total,
                       std::string_view daily, std::string_view mileage,
                       const NumberFormat& format = kDotComma) {
        return ledger.RecordInvoice(name, car, total, daily, mileage, format);
    }

    // Lives for one test, so consecutive record calls accumulate; the failure test reassigns it to
    // start each row from zero.
    RentalLedger ledger;
};

TEST_F(RentalLedgerTest, RecordsInvoicesIntoRunningTotals) {
    // The name sits at offset 9, just past "Customer ", and the car at 26: 9 plus the 3 bytes of
    // "Ann" plus the 14 of " rented car # ".
    EXPECT_EQ(record("Ann", "7", "169.5", "117", "52.5"),
              (LedgerEntry{"Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n",
                           {9, 3},
                           {26, 1},
                           "117",
                           "52.5",
                           "169.5"}));
    // The totals carry over from Ann: daily 117 + 78 = 195, mileage 52.5 + 0 = 52.5, rental 169.5
    // + 78 = 247.5, while the line shows only Bob's own total.
    EXPECT_EQ(record("Bob", "12", "78", "78", "0"),
              (LedgerEntry{"Customer Bob rented car # 12.  Total Invoice: $ 78 \n",
                           {9, 3},
                           {26, 2},
                           "195",
                           "52.5",
                           "247.5"}));
}

TEST_F(RentalLedgerTest, ReadsChargesTypedInDigitsOfAnyScript) {
    // The charges come in digits other than ASCII; the line and the totals come out in ASCII
    // digits with the same values as Ann's first entry above.
    EXPECT_EQ(record("Ann", "7", "۱۶۹.۵", "۱۱۷", "۵۲.۵"),
              (LedgerEntry{"Customer Ann rented car # 7.  Total Invoice: $ 169.5 \n",
                           {9, 3},
                           {26, 1},
                           "117",
                           "52.5",
                           "169.5"}));
}

TEST_F(RentalLedgerTest, WritesTheLineFromTheTextsAsTyped) {
    struct Case {
        const char* name;
        std::string customer, car, total;
        std::string line;
    };
    // The amount starts with a blank when positive and with its minus sign when negative, as "$
    // 78" against "$-66"; name and car are copied as given, blanks and all.
    const Case cases[] = {
        {"empty name and car", "", "", "78", "Customer  rented car # .  Total Invoice: $ 78 \n"},
        {"blanks kept", " Ann ", " 7", "1",
         "Customer  Ann  rented car #  7.  Total Invoice: $ 1 \n"},
        {"negative total", "Bo", "9", "-66", "Customer Bo rented car # 9.  Total Invoice: $-66 \n"},
        {"below one", "Cy", "3", "0.5", "Customer Cy rented car # 3.  Total Invoice: $ 0.5 \n"},
        {"unicode", "Zoë Ångström", "Ü-1", "2",
         "Customer Zoë Ångström rented car # Ü-1.  Total "
         "Invoice: $ 2 \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Daily and mileage charges of 0 keep the totals out of the way; only the line is
        // compared.
        EXPECT_EQ(record(c.customer, c.car, c.total, "0", "0").summaryLine, c.line);
    }
}

// The entry says where the typed name and car stand in the line, so that nothing has to find
// them there: a name "C" is not the "C" of "Customer", nor a car "e" the "e" of "rented".
TEST_F(RentalLedgerTest, SaysWhereTheTypedPartsStand) {
    struct Case {
        const char* name;
        std::string customer, car;
    };
    const Case cases[] = {
        {"ordinary", "Ann", "7"},
        {"a name within the fixed words", "C", "e"},
        {"the fixed words typed", "rented car # ", "Customer "},
        {"empty", "", ""},
        {"multi-byte", "Zoë", "Ü-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LedgerEntry entry = record(c.customer, c.car, "1", "0", "0");
        EXPECT_EQ(entry.customer, (TextPart{9, c.customer.size()}));
        // Offsets and lengths come from std::string::size, so a name with multi-byte characters
        // moves the car by its byte count, not its character count.
        EXPECT_EQ(entry.car, (TextPart{9 + c.customer.size() + 14, c.car.size()}));
        // Cutting the line at the reported places must give back exactly what was typed, even when
        // the typed text repeats the fixed words.
        EXPECT_EQ(entry.summaryLine.substr(entry.customer.offset, entry.customer.length),
                  c.customer);
        EXPECT_EQ(entry.summaryLine.substr(entry.car.offset, entry.car.length), c.car);
    }
}

TEST_F(RentalLedgerTest, KeepsIndependentSumsRoundedToFourPlaces) {
    // The total is summed as shown, not rebuilt from the other two.
    record("A", "1", "10", "3", "4");
    // The cases fit rounding half to even at four places: the total 0.12345 shows as 0.1234, daily
    // 3 + 0.00015 gives 3.0002 and mileage 4 + 1.000049 gives 5, while the rental total is 10 +
    // 0.1234 = 10.1234 rather than 3.0002 + 5.
    const LedgerEntry entry = record("B", "2", "0.12345", "0.00015", "1.000049");
    EXPECT_EQ(entry.summaryLine, "Customer B rented car # 2.  Total Invoice: $ 0.1234 \n");
    EXPECT_EQ(entry.totalDailyRentalIncome, "3.0002");
    EXPECT_EQ(entry.totalMileageIncome, "5");
    EXPECT_EQ(entry.totalRentalIncome, "10.1234");
}

TEST_F(RentalLedgerTest, UsesTheLocaleSeparator) {
    // With kCommaDot the comma is the decimal separator both when the charges are read and when
    // the line and totals are written.
    EXPECT_EQ(record("Ann", "7", "169,5", "117", "52,5", kCommaDot),
              (LedgerEntry{"Customer Ann rented car # 7.  Total Invoice: $ 169,5 \n",
                           {9, 3},
                           {26, 1},
                           "117",
                           "52,5",
                           "169,5"}));
}

// A recording that fails changes nothing, and says which figure failed and which typed
// figure lies behind it (for a total, the one behind its larger charge).
TEST_F(RentalLedgerTest, FailureChangesNothingAndNamesItsFigure) {
    // The rows show that adding 0.0001 to this sum takes a total out of the range the ledger
    // holds.
    const std::string largest = "922337203685477.5807";
    constexpr Figure days = Figure::DaysRented;
    constexpr Figure readings = Figure::OdometerReadings;
    // Each row records an earlier invoice that sets the sums, then a later one that must throw;
    // figure names the value that failed and typedFigure the input behind it, the days for daily
    // values and the readings for mileage ones.
    struct Case {
        const char* name;
        std::string earlierTotal, earlierDaily, earlierMileage;
        std::string total, daily, mileage;
        ConversionFailure::Kind kind;
        Figure figure;
        Figure typedFigure;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing calculated",              "1",     "1",     "0",             "",       "",       "",        kMismatch, Figure::TotalRentalCharge, days},
        {"daily charge missing",            "1",     "1",     "0",             "169.5",  "",       "52.5",    kMismatch, Figure::DailyCharge,       days},
        {"mileage charge not a number",     "1",     "1",     "0",             "169.5",  "117",    "x",       kMismatch, Figure::MileageCharge,     readings},
        {"total beyond money, days behind", "1",     "1",     "0",             "1E+15",  "1E+15",  "0",       kOverflow, Figure::TotalRentalCharge, days},
        {"total beyond money, readings behind", "1", "1",     "0",             "3.5E+299", "39",   "3.5E+299", kOverflow, Figure::TotalRentalCharge, readings},
        {"daily charge beyond money",       "1",     "1",     "0",             "0",      "1E+15",  "0",       kOverflow, Figure::DailyCharge,       days},
        {"mileage charge beyond money",     "1",     "1",     "0",             "0",      "0",      "1E+15",   kOverflow, Figure::MileageCharge,     readings},
        {"daily income leaves the range",   "0",     largest, "0",             "0",      "0.0001", "0",       kOverflow, Figure::DailyRentalIncome, days},
        {"mileage income leaves the range", "0",     "0",     "-" + largest,   "0",      "0",      "-0.0002", kOverflow, Figure::MileageIncome,     readings},
        {"rental income leaves the range",  largest, "0",     "0",             "0.0001", "0",      "0",       kOverflow, Figure::RentalIncome,      days},
        {"rental income, readings behind",  largest, "0",     "0",             "0.0001", "0",      "0.0001",  kOverflow, Figure::RentalIncome,      readings},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh ledger for every row, so no row's earlier totals reach the next.
        ledger = RentalLedger();
        record("Earlier", "1", c.earlierTotal, c.earlierDaily, c.earlierMileage);
        // The rows show the order of checks: all three empty blames the total, and a good total
        // with a missing daily charge blames the daily charge.
        try {
            record("Later", "2", c.total, c.daily, c.mileage);
            ADD_FAILURE() << "no failure";
        } catch (const InvoiceFailure& failure) {
            EXPECT_EQ(failure.kind(), c.kind);
            EXPECT_EQ(failure.step(), Step::Record);
            EXPECT_EQ(failure.figure(), c.figure);
            EXPECT_EQ(failure.typedFigure(), c.typedFigure);
        }
        // The next recording, of nothing, shows the totals as if the failed one never was.
        RentalLedger withoutFailure;
        // A second ledger given only the earlier invoice yields the totals that should follow if
        // the failed call changed nothing.
        withoutFailure.RecordInvoice("Earlier", "1", c.earlierTotal, c.earlierDaily,
                                     c.earlierMileage, kDotComma);
        const LedgerEntry expected =
            withoutFailure.RecordInvoice("Next", "3", "0", "0", "0", kDotComma);
        // Recording zeros reads out the current sums without moving them.
        const LedgerEntry next = record("Next", "3", "0", "0", "0");
        EXPECT_EQ(next.totalDailyRentalIncome, expected.totalDailyRentalIncome);
        EXPECT_EQ(next.totalMileageIncome, expected.totalMileageIncome);
        EXPECT_EQ(next.totalRentalIncome, expected.totalRentalIncome);
    }
}

} // namespace
} // namespace rental
