#pragma once

// What went wrong with an invoice: a conversion that failed while the invoice was calculated
// or recorded, with the figure it was working out and the figure the clerk typed that lies
// behind it, so that the clerk can be told what to fix and where.

#include "arith/conversions.h"

namespace rental {

/// The figures of an invoice, the ledger's totals, and those the clerk types.
enum class Figure {
    DaysRented,
    OdometerReadings, ///< the two readings together, as the mileage is worked out from them
    BeginningReading,
    EndingReading,
    DailyCharge,
    MileageCharge,
    TotalRentalCharge,
    DailyRentalIncome,
    MileageIncome,
    RentalIncome,
};

/// Where an invoice's figures are worked out: at Calculate, or when Clear records them.
enum class Step { Calculate, Record };

/// A ConversionFailure of a step of an invoice.
class InvoiceFailure : public ConversionFailure {
public:
    InvoiceFailure(Kind kind, Step step, Figure figure, Figure typedFigure) noexcept
        : ConversionFailure(kind)
        , step_(step)
        , figure_(figure)
        , typedFigure_(typedFigure) {}

    Step step() const noexcept { return step_; }
    /// The figure being worked out or read when the conversion failed.
    Figure figure() const noexcept { return figure_; }
    /// The typed figure it comes from: days rented, the odometer readings or one of them (for
    /// a total, the one behind the larger of its two charges).
    Figure typedFigure() const noexcept { return typedFigure_; }

private:
    Step step_;
    Figure figure_;
    Figure typedFigure_;
};

} // namespace rental
