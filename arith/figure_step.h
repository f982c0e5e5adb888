#pragma once

// Helpers of the invoice's and the ledger's steps.

#include "arith/invoice_failure.h"

#include <string_view>
#include <type_traits>

namespace rental::detail {

/// Runs one step of an invoice or a recording; a conversion failing in it becomes an
/// InvoiceFailure of that step and figure. typedFigure is the Figure the step's figure comes
/// from, or a function giving it, called only on failure.
template <class TypedFigure, class Work>
auto ForFigure(Step step, Figure figure, TypedFigure typedFigure, Work&& work) {
    try {
        return work();
    } catch (const ConversionFailure& failure) {
        if constexpr (std::is_invocable_r_v<Figure, TypedFigure>) {
            throw InvoiceFailure(failure.kind(), step, figure, typedFigure());
        } else {
            throw InvoiceFailure(failure.kind(), step, figure, typedFigure);
        }
    }
}

/// The typed figure behind the larger of a total's two charges (days rented on a tie): a
/// charge too large to read is the larger, one that is no number the smaller.
Figure TypedFigureOfLargerCharge(std::string_view dailyCharge, std::string_view mileageCharge,
                                 const NumberFormat& format);

} // namespace rental::detail
