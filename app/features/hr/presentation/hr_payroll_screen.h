#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/state/consumer_scope.h"
#include "app/features/hr/domain/payroll_records.h"

#include <QtWidgets/QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;

namespace morvik {

class ConfirmDialog;
class ContentSlot;
class FormDialog;
class HrPayrollExports;
class MorvikPrimaryButton;

// The payroll desk: a month and year, the run and the void of that period, the register and bank
// exports, the school's salary structures and the period's payslips, each openable and printable. A run
// or a void goes over several turns of the event loop; while one goes on the screen is busy: the period,
// the void, the exports and a second run wait until it is over.
class HrPayrollScreen final : public QWidget {
    Q_OBJECT

public:
    explicit HrPayrollScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~HrPayrollScreen() override;

    PayrollPeriod period() const { return period_; }
    // Nothing while a run or a void goes on.
    void setPeriod(PayrollPeriod period);
    // This screen's last run, shown with the period it paid.
    const QString& lastRunId() const { return lastRunId_; }
    bool isBusy() const { return busy_; }

    // Starts a run of the period; nothing while a run or a void goes on.
    void process();
    // Asks first; the dialog, open. None while a run or a void goes on.
    ConfirmDialog* voidPeriod();
    // Nothing while a run or a void goes on (the period's payslips are changing).
    void exportRegister(bool withSpreadsheet);
    void exportBank();
    void seedStructure();
    void printPayslip(const Payslip& payslip);
    FormDialog* openPayslip(const Payslip& payslip);

private:
    void runPayroll();
    void voidPeriodNow(PayrollPeriod period);
    // Marks the screen busy, or idle again with the message of the operation's end.
    void setBusy(bool busy);
    void finishOperation(const QString& message);
    void renderLastRun();
    void watchPeriod();
    void renderStructures();
    void renderPayslips();
    std::vector<Payslip> currentPayslips() const;
    // The school's name for the printed forms' header; empty when it is not known.
    QString schoolName();
    // A finished PDF to the print dialog; a snack bar says why when it cannot be printed.
    void print(const QString& jobName, const FailureOr<QByteArray>& pdf);

    ConsumerScope scope_;
    PayrollPeriod period_;
    bool busy_ = false;
    QString lastRunId_;
    PayrollPeriod lastRunPeriod_;
    std::unique_ptr<HrPayrollExports> exports_;
    Subscription payslipsWatch_;
    QComboBox* month_;
    QComboBox* year_;
    MorvikPrimaryButton* processButton_;
    // The controls that wait while a run or a void goes on.
    std::vector<QWidget*> idleOnly_;
    QLabel* lastRun_;
    ContentSlot* structures_;
    ContentSlot* payslips_;
};

} // namespace morvik
