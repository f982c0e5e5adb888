#include "arith/ledger.h"

#include "arith/figure_step.h"

namespace rental {

using detail::ForFigure;

LedgerEntry RentalLedger::RecordInvoice(std::string_view nameText, std::string_view carText,
                                        std::string_view totalChargeText,
                                        std::string_view dailyChargeText,
                                        std::string_view mileageChargeText,
                                        const NumberFormat& format) {
    // Everything is computed first and stored last, so that a failure changes nothing.
    const auto largerCharge = [&] {
        return detail::TypedFigureOfLargerCharge(dailyChargeText, mileageChargeText, format);
    };
    const Money invoiceTotal = ForFigure(Step::Record, Figure::TotalRentalCharge, largerCharge,
                                         [&] { return MoneyFromText(totalChargeText, format); });
    const Money invoiceDaily = ForFigure(Step::Record, Figure::DailyCharge, Figure::DaysRented,
                                         [&] { return MoneyFromText(dailyChargeText, format); });
    const Money invoiceMileage =
        ForFigure(Step::Record, Figure::MileageCharge, Figure::OdometerReadings,
                  [&] { return MoneyFromText(mileageChargeText, format); });

    const Money incomeDaily = ForFigure(Step::Record, Figure::DailyRentalIncome, Figure::DaysRented,
                                        [&] { return AddMoney(curIncomeDaily, invoiceDaily); });
    const Money incomeMileage =
        ForFigure(Step::Record, Figure::MileageIncome, Figure::OdometerReadings,
                  [&] { return AddMoney(curIncomeMileage, invoiceMileage); });
    const Money incomeTotal = ForFigure(Step::Record, Figure::RentalIncome, largerCharge,
                                        [&] { return AddMoney(curIncomeTotal, invoiceTotal); });

    LedgerEntry entry;
    std::string& line = entry.summaryLine;
    line.append("Customer ");
    entry.customer = {line.size(), nameText.size()};
    line.append(nameText).append(" rented car # ");
    entry.car = {line.size(), carText.size()};
    line.append(carText)
        .append(".  Total Invoice: $")
        .append(PrintedMoney(invoiceTotal, format))
        .append("\n");
    entry.totalDailyRentalIncome = TextFromMoney(incomeDaily, format);
    entry.totalMileageIncome = TextFromMoney(incomeMileage, format);
    entry.totalRentalIncome = TextFromMoney(incomeTotal, format);

    curIncomeDaily = incomeDaily;
    curIncomeMileage = incomeMileage;
    curIncomeTotal = incomeTotal;
    return entry;
}

} // namespace rental
