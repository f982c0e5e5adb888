#pragma once

// Recording an invoice joins the two windows: the summary is shown, the ledger takes the
// charges on display, and the summary prints the invoice's line and the new totals.

#include <QString>

namespace rental {
class RentalLedger;
}

/// What the customer information window shows of the invoice being recorded.
struct InvoiceOnDisplay {
    QString customerName;
    QString carNumber;
    QString totalRentalCharge;
    QString dailyCharge;
    QString mileageCharge;
};

/// Shows the summary, records the invoice and prints its line and totals there. Raises the
/// ledger's ConversionFailure after the summary is shown and before anything is printed.
void RecordInvoiceInSummary(rental::RentalLedger& ledger, const InvoiceOnDisplay& invoice);
