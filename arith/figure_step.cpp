#include "arith/figure_step.h"

#include <cmath>

namespace rental::detail {

Figure TypedFigureOfLargerCharge(std::string_view dailyCharge, std::string_view mileageCharge,
                                 const NumberFormat& format) {
    const auto magnitude = [&](std::string_view charge) {
        try {
            return std::abs(NumberFromTextStrict(charge, format));
        } catch (const ConversionFailure& failure) {
            return failure.kind() == ConversionFailure::Kind::Overflow ? HUGE_VAL : 0.0;
        }
    };
    return magnitude(mileageCharge) > magnitude(dailyCharge) ? Figure::OdometerReadings
                                                             : Figure::DaysRented;
}

} // namespace rental::detail
