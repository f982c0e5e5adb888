#pragma once

// The clerk's words for a conversion that failed: what went wrong with which figure, and
// what to do about it.

#include "arith/invoice_failure.h"

#include <QString>

namespace rental::windows {

/// Where the customer window shows a figure of an invoice, and what the clerk calls it: the
/// messages name it so, and a failure of a figure typed sends the clerk to its control.
struct FigureOnScreen {
    const char* control; ///< the object name of its field or label; nullptr where none shows it
    const char* words;   ///< its name in the messages
};

/// The figure's row.
const FigureOnScreen& OnScreen(rental::Figure figure);

/// The message for the failure of an invoice's step and figure. faultyText is the text on screen of
/// the figure at fault (empty when it is empty or unknown): an empty charge means nothing was
/// calculated yet. format is the one the figures were read with, whose decimal separator a refused
/// days text may be told.
QString FailureMessage(const rental::InvoiceFailure& failure, const QString& faultyText,
                       const rental::NumberFormat& format = rental::UserNumberFormat());

} // namespace rental::windows
