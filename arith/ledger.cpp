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
    const Money invoiceTotal = ForFigure(Figure::TotalRentalCharge,
                                         [&] { return MoneyFromText(totalChargeText, format); });
    const Money invoiceDaily =
        ForFigure(Figure::DailyCharge, [&] { return MoneyFromText(dailyChargeText, format); });
    const Money invoiceMileage =
        ForFigure(Figure::MileageCharge, [&] { return MoneyFromText(mileageChargeText, format); });

    const Money incomeDaily = ForFigure(Figure::DailyRentalIncome,
                                        [&] { return AddMoney(curIncomeDaily, invoiceDaily); });
    const Money incomeMileage = ForFigure(
        Figure::MileageIncome, [&] { return AddMoney(curIncomeMileage, invoiceMileage); });
    const Money incomeTotal =
        ForFigure(Figure::RentalIncome, [&] { return AddMoney(curIncomeTotal, invoiceTotal); });

    LedgerEntry entry;
    entry.summaryLine.append("Customer ")
        .append(nameText)
        .append(" rented car # ")
        .append(carText)
        .append(".  Total Invoice: $")
        .append(PrintedMoney(invoiceTotal, format))
        .append("\n");
    entry.totalDailyRentalIncome = TextFromMoney(incomeDaily, format);
    entry.totalMileageIncome = TextFromMoney(incomeMileage, format);
    entry.totalRentalIncome = TextFromMoney(incomeTotal, format);

    strCustomer = nameText;
    strCar = carText;
    curInvoiceTotal = invoiceTotal;
    curInvoiceDaily = invoiceDaily;
    curInvoiceMileage = invoiceMileage;
    curIncomeDaily = incomeDaily;
    curIncomeMileage = incomeMileage;
    curIncomeTotal = incomeTotal;
    return entry;
}

} // namespace rental
