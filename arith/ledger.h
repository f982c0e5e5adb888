#pragma once

// The running income of every invoice recorded since the program started.

#include "arith/invoice_failure.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rental {

/// Where a part stands in a text: its first byte and its length in bytes.
struct TextPart {
    std::size_t offset = 0;
    std::size_t length = 0;

    friend bool operator==(const TextPart&, const TextPart&) = default;
};

/// What one recording gives the summary: its printed line and the three totals' texts.
struct LedgerEntry {
    std::string summaryLine; ///< ends with a line break
    TextPart customer;       ///< where the name, as typed, stands in the line
    TextPart car;            ///< where the car number, as typed, stands in the line
    std::string totalDailyRentalIncome;
    std::string totalMileageIncome;
    std::string totalRentalIncome;

    friend bool operator==(const LedgerEntry&, const LedgerEntry&) = default;
};

class RentalLedger {
public:
    /// Records one invoice from the charge texts on display. All or nothing: when a charge
    /// is not a number or a total would leave the Money range, it raises the InvoiceFailure
    /// (Step::Record) and changes nothing.
    LedgerEntry RecordInvoice(std::string_view nameText, std::string_view carText,
                              std::string_view totalChargeText, std::string_view dailyChargeText,
                              std::string_view mileageChargeText,
                              const NumberFormat& format = UserNumberFormat());

private:
    // Independent running sums: the total is not derived from the other two.
    Money curIncomeDaily;
    Money curIncomeMileage;
    Money curIncomeTotal;
};

} // namespace rental
