#include "arith/invoice.h"

#include "arith/figure_step.h"

#include <cmath>

namespace rental {

using detail::ForFigure;

namespace {

constexpr std::string_view kCellEnds = " \t\r\n";
constexpr std::string_view kCellSeparators = "\t\r\n";

// The figure of a typed text, which must not join two cells.
std::string_view TypedFigure(Figure figure, std::string_view text) {
    if (HoldsSeveralCells(text)) {
        throw InvoiceFailure(ConversionFailure::Kind::TypeMismatch, Step::Calculate, figure,
                             figure);
    }
    return FigureOfCell(text);
}

// A typed figure's value, which must be one the arithmetic holds exactly.
double Calculable(double value) {
    if (!(std::abs(value) < TypedFigureLimit)) {
        throw ConversionFailure(ConversionFailure::Kind::Overflow);
    }
    return value;
}

} // namespace

std::string_view FigureOfCell(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kCellEnds);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kCellEnds) + 1 - first);
}

bool HoldsSeveralCells(std::string_view text) {
    return FigureOfCell(text).find_first_of(kCellSeparators) != std::string_view::npos;
}

InvoiceTexts CalculateInvoice(std::string_view daysText, std::string_view startReadingText,
                              std::string_view endReadingText, const NumberFormat& format) {
    InvoiceTexts invoice;
    const std::string_view days = TypedFigure(Figure::DaysRented, daysText);
    invoice.dailyCharge = ForFigure(Step::Calculate, Figure::DaysRented, Figure::DaysRented, [&] {
        return TextFromNumber(Calculable(NumberFromTextStrict(days, format)) * DailyRate, format);
    });
    // Readings are read leniently, but whole: an empty one counts as 0, and one with anything
    // the reader would stop at ("12,000", "12abc") is refused rather than read as another
    // number; so is one too large to calculate with exactly.
    const auto reading = [&](Figure figure, std::string_view text) {
        const std::string_view typed = TypedFigure(figure, text);
        return ForFigure(Step::Calculate, figure, figure,
                         [&] { return Calculable(NumberFromTextLenientWhole(typed, format)); });
    };
    const double start = reading(Figure::BeginningReading, startReadingText);
    const double end = reading(Figure::EndingReading, endReadingText);
    // With every typed figure below TypedFigureLimit, nothing from here on can fail: each sum
    // and product is far inside the range of numbers, and a number text reads back.
    invoice.totalMileage = TextFromNumber(end - start, format);
    // Later steps read the texts on display, not the unrounded numbers; the strict reader
    // honours the locale's decimal separator, which the charges were written with (the lenient
    // one would read "52,5" as 52).
    invoice.mileageCharge =
        TextFromNumber(NumberFromTextStrict(invoice.totalMileage, format) * MileageRate, format);
    invoice.totalRentalCharge =
        TextFromNumber(NumberFromTextStrict(invoice.dailyCharge, format) +
                           NumberFromTextStrict(invoice.mileageCharge, format),
                       format);
    return invoice;
}

} // namespace rental
