#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/hr/domain/payroll_records.h"
#include "app/features/salary/domain/salary_record.h"

#include <memory>
#include <vector>

namespace morvik {

class SalaryRepository;

// The salary records in use: payslips with the legacy records beside them; null while the document
// database is not open.
extern const Provider<std::shared_ptr<SalaryRepository>> salaryRepositoryProvider;
// One load each, of the school in effect (nothing with nobody signed in or no school in effect). A holder
// of salaryView reads any employee's history and the month's records; anyone else only their own history
// (the employee id of their account), every other read refused naming salaryView.
extern const FutureProviderFamily<std::vector<SalaryRecord>, QString> salaryHistoryProvider;
extern const FutureProviderFamily<std::vector<SalaryRecord>, PayrollPeriod> salaryReportsProvider;

} // namespace morvik
