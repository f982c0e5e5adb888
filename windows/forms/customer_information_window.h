#pragma once

// The customer information window, the program's main window, which owns the summary. A failure
// of Calculate or Clear ends the click where it happens and goes to ReportFailure, the one place
// that tells the clerk and puts the focus where the figure at fault is typed.

#include "arith/invoice_failure.h"
#include "arith/ledger.h"
#include "windows/forms/rental_summary_window.h"

#include <QWidget>
#include <memory>

class QLineEdit;
class QPushButton;

namespace rental::windows {

class FigureLabel;
class SingleCounter;

class frmIndividualRecord : public QWidget {
    Q_OBJECT

public:
    frmIndividualRecord();

    /// Has every activation of the session's counter (another start of the program) bring
    /// this window forward. Where the clerk closed it, it opens again first, its fields empty,
    /// with the same ledger: the running totals are never out of the clerk's reach.
    void BringForwardOnActivation(SingleCounter& counter);

private:
    /// Creates the summary if there is none, shows it and makes it the active window.
    frmSummaryPage& ShowSummary();
    void Calculate();
    void Clear();
    void Exit();
    /// Empties the six entry fields and the four result labels, in the order of the form.
    void EmptyFields();
    /// Empties the four result labels, where they show figures.
    void EmptyResults();
    void ReportFailure(const rental::InvoiceFailure& failure);

    rental::RentalLedger ledger_;             // the running totals, for the whole run
    std::unique_ptr<frmSummaryPage> summary_; // from the first recording on

    QLineEdit* txtCustomerName_;
    QLineEdit* txtCarNumber_;
    QLineEdit* txtDaysRented_;
    QLineEdit* txtOdometerStart_;
    QLineEdit* txtOdometerEnd_;
    FigureLabel* lblDailyCharge_;
    FigureLabel* LblTotalMileage_;
    FigureLabel* lblMileageCharge_;
    FigureLabel* lblTotalRentalCharge_;
    QPushButton* cmdCalculate_;
};

} // namespace rental::windows
