#pragma once

#include "app/core/session/register_access.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/salary/data/salary_repository_impl.h"

#include <chrono>
#include <memory>

namespace morvik {

class DelayScheduler;

// The salary views' records: the payslips of the payroll runs, with the legacy records of the periods
// the payslips do not cover.
class SalaryRepositoryHrAdapter final : public SalaryRepository {
public:
    // How long the live payslip list is waited for when the payslip query fails.
    static constexpr std::chrono::milliseconds streamFallbackWait{8000};

    // Its own HR repository on the same database, without mirror, audit or actor; `access` gives the
    // school of the live payslip list.
    SalaryRepositoryHrAdapter(DocumentDatabase database, RegisterAccessSources access,
                              std::shared_ptr<DelayScheduler> scheduler, const Clock& clock);

    QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryHistory(const QString& schoolId,
                                                                   const QString& employeeId) override;
    QFuture<FailureOr<std::vector<SalaryRecord>>> getSalaryReports(const QString& schoolId, int month,
                                                                   int year) override;

private:
    // The payslips of the filter that are not void: every one the query finds, or when the query fails the
    // first list of the live payslips, waited for at most `streamFallbackWait` (none after it).
    QFuture<FailureOr<std::vector<Payslip>>> loadPayslips(const QString& schoolId, const PayslipFilter& filter);
    QFuture<FailureOr<std::vector<SalaryRecord>>>
    merged(QFuture<FailureOr<std::vector<Payslip>>> payslips,
           std::function<FailureOr<std::vector<SalaryRecord>>()> legacy) const;

    DocumentDatabase database_;
    std::shared_ptr<DelayScheduler> scheduler_;
    const Clock& clock_;
    std::shared_ptr<HrRepository> hr_;
    std::shared_ptr<const SalaryRepositoryImpl> legacy_;
};

// A payslip as the views show it: its department as the role ("employee" without one), allowances
// the breakdown's hra, da, specialAllowance and overtimePay, basic its "basic" or gross less allowances.
SalaryRecord salaryRecordFromPayslip(const Payslip& payslip);

// The records from payslips, then each legacy record of an employee and period they do not cover;
// newest period first.
std::vector<SalaryRecord> mergePreferHr(std::vector<SalaryRecord> fromPayslips,
                                        const std::vector<SalaryRecord>& legacy);

} // namespace morvik
