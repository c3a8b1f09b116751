#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/hr/domain/payroll_records.h"

#include <QtWidgets/QWidget>

#include <memory>

class QComboBox;
class QLabel;

namespace morvik {

class ConfirmationDialog;
class ContentSlot;
class FormDialog;
class HrPayrollExports;
class MorvikPrimaryButton;

// The payroll desk: a month and year, the run and the void of that period, the register and bank
// exports, the school's salary structures and the period's payslips, each openable and printable.
class HrPayrollScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrPayrollScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~HrPayrollScreen() override;

    PayrollPeriod period() const { return period_; }
    void setPeriod(PayrollPeriod period);
    const QString& lastRunId() const { return lastRunId_; }
    bool isBusy() const { return busy_; }

    // Starts a run of the period on the next turn of the event loop; nothing while one is under way.
    void process();
    // Asks first; the dialog, open.
    ConfirmationDialog* voidPeriod();
    void exportRegister(bool withSpreadsheet);
    void exportBank();
    void seedStructure();
    void printPayslip(const Payslip& payslip);
    FormDialog* openPayslip(const Payslip& payslip);

private:
    void runPayroll();
    void watchPeriod();
    void renderStructures();
    void renderPayslips();
    std::vector<Payslip> currentPayslips() const;
    // A finished PDF to the print dialog; a snack bar says why when it cannot be printed.
    void print(const QString& jobName, const FailureOr<QByteArray>& pdf);

    ConsumerScope scope_;
    PayrollPeriod period_;
    bool busy_ = false;
    QString lastRunId_;
    std::unique_ptr<HrPayrollExports> exports_;
    Subscription payslipsWatch_;
    QComboBox* month_;
    QComboBox* year_;
    MorvikPrimaryButton* processButton_;
    QLabel* lastRun_;
    ContentSlot* structures_;
    ContentSlot* payslips_;
};

} // namespace morvik
