#include "windows/forms/failure_message.h"

#include <cstdint>
#include <limits>

using rental::ConversionFailure;
using rental::Figure;
using rental::InvoiceFailure;
using rental::Step;

namespace rental::windows {

namespace {

// The largest amount the ledger keeps, written as the clerk's locale writes amounts.
QString LargestAmount() {
    return QString::fromStdString(
        rental::TextFromMoney(rental::Money{std::numeric_limits<std::int64_t>::max()}));
}

QString ChargeName(Figure figure) {
    switch (figure) {
    case Figure::DailyCharge:
        return QStringLiteral("daily charge");
    case Figure::MileageCharge:
        return QStringLiteral("mileage charge");
    case Figure::TotalRentalCharge:
        return QStringLiteral("total rental charge");
    case Figure::DailyRentalIncome:
        return QStringLiteral("total daily rental income");
    case Figure::MileageIncome:
        return QStringLiteral("total mileage income");
    case Figure::RentalIncome:
        return QStringLiteral("total rental income");
    default:
        return {};
    }
}

} // namespace

QString FailureMessage(const ConversionFailure& failure, const QString& faultyText) {
    const bool overflow = failure.kind() == ConversionFailure::Kind::Overflow;
    const QString recalculate = QStringLiteral(
        "Check the days rented and the odometer readings, then press Calculate again.");
    const auto* invoice = dynamic_cast<const InvoiceFailure*>(&failure);
    if (invoice == nullptr) {
        return overflow ? QStringLiteral("A figure is too large. %1").arg(recalculate)
                        : QStringLiteral("A figure is not a number. %1").arg(recalculate);
    }
    switch (invoice->figure()) {
    case Figure::DaysRented:
        return overflow ? QStringLiteral("Days rented is too large a number to charge for. "
                                         "Type the number of days, for example 3.")
                        : QStringLiteral("Days rented is not a number. "
                                         "Type the number of days, for example 3.");
    case Figure::OdometerReadings:
        return overflow ? QStringLiteral("The odometer readings are too large to work out the "
                                         "mileage. Check the beginning and ending readings.")
                        : QStringLiteral("The total mileage is not a number. Check the "
                                         "beginning and ending readings, then press Calculate "
                                         "again.");
    case Figure::DailyCharge:
    case Figure::MileageCharge:
    case Figure::TotalRentalCharge:
        if (overflow && invoice->step() == Step::Calculate) {
            // Beyond the range of numbers, not only of what can be recorded.
            return QStringLiteral("The figures are too large to calculate the %1. %2")
                .arg(ChargeName(invoice->figure()), recalculate);
        }
        if (overflow) {
            return QStringLiteral(
                       "The %1 is too large: the largest amount that can be recorded is %2. %3")
                .arg(ChargeName(invoice->figure()), LargestAmount(), recalculate);
        }
        if (faultyText.isEmpty()) {
            return QStringLiteral(
                "There is no calculated invoice to record yet. Press Calculate first.");
        }
        return QStringLiteral("The %1 shown, \"%2\", is not an amount. Press Calculate to work "
                              "out the invoice again.")
            .arg(ChargeName(invoice->figure()), faultyText);
    case Figure::DailyRentalIncome:
    case Figure::MileageIncome:
    case Figure::RentalIncome:
        return QStringLiteral("The %1 would go beyond the largest amount that can be kept (%2), "
                              "so this invoice was not recorded. Check its figures and press "
                              "Calculate again.")
            .arg(ChargeName(invoice->figure()), LargestAmount());
    }
    return {};
}

} // namespace rental::windows
