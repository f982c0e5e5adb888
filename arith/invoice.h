#pragma once

// The invoice of one rental, computed as a chain over texts: each step writes the
// text the window shows, and later steps read earlier results back from those texts.

#include "arith/invoice_failure.h"

#include <string>
#include <string_view>

namespace rental {

/// Charge per day rented; days may be fractional.
inline constexpr double DailyRate = 39;
/// Charge per mile driven.
inline constexpr double MileageRate = 0.35;
/// Typed days and readings stay below this magnitude: below it every whole number is exact in
/// a double, so no reading is silently read as a neighbouring one.
inline constexpr double TypedFigureLimit = 1e15;

/// The four figures of an invoice, in the order they are computed.
struct InvoiceTexts {
    std::string dailyCharge;
    std::string totalMileage;
    std::string mileageCharge;
    std::string totalRentalCharge;

    friend bool operator==(const InvoiceTexts&, const InvoiceTexts&) = default;
};

/// A typed figure as pasted from a spreadsheet cell: blanks, tabs and line breaks (LF, CR,
/// CRLF) at either end of it dropped, as blanks around it.
std::string_view FigureOfCell(std::string_view text);

/// Whether a tab or a line break stands inside the figure, between two others: two cells
/// pasted at once ("12150\n12300"), never one number.
bool HoldsSeveralCells(std::string_view text);

/// The invoice for the typed days and odometer readings; raises the first failing step's
/// InvoiceFailure (Step::Calculate). Each figure is read as FigureOfCell gives it, and one that
/// HoldsSeveralCells is a type mismatch; one of TypedFigureLimit or more in magnitude (or too
/// large to read) is an overflow.
InvoiceTexts CalculateInvoice(std::string_view daysText, std::string_view startReadingText,
                              std::string_view endReadingText,
                              const NumberFormat& format = UserNumberFormat());

} // namespace rental
