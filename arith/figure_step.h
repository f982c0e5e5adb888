#pragma once

#include "arith/conversions.h"

#include <cmath>

namespace rental::detail {

/// Runs one step of an invoice or a recording; a failure in it is tagged with its figure.
template <class Step> auto ForFigure(Figure figure, Step&& step) {
    try {
        return step();
    } catch (ConversionFailure& failure) {
        failure.setFigure(figure);
        throw;
    }
}

/// The value of an arithmetic step, which fails with overflow when it left the double range.
inline double Finite(double value) {
    if (!std::isfinite(value)) {
        throw ConversionFailure(ConversionFailure::Kind::Overflow);
    }
    return value;
}

} // namespace rental::detail
