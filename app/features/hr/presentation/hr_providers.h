#pragma once

#include "app/core/state/provider_container.h"
#include "app/core/utils/record_labels.h"
#include "app/features/hr/data/hr_repository.h"
#include "app/features/hr/domain/crm_lead.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/domain/performance_review.h"

#include <memory>
#include <vector>

namespace morvik {

// The application's HR repository for the signed-in user and the school in effect: the offline
// stack's local store and queue when the stack is ready at creation (decided once: a repository made
// before keeps no mirror rows and no markers), and the audit trail. Null while the document database is
// not open.
extern const Provider<std::shared_ptr<HrRepository>> hrRepositoryProvider;

// The lists of the signed-in user (one empty list with nobody signed in): the school's for a reader of
// the area by the HR access table, else the records linked to the user's account. Each follows the
// user, the school in effect and the repository.
extern const StreamProvider<std::vector<HrEmployee>> hrEmployeesProvider;
// The labels of those employees by id (`HrEmployee::label`); loading and a failed read as the list's.
extern const Provider<AsyncValue<RecordLabels>> hrEmployeeLabelsProvider;
extern const StreamProvider<std::vector<LeaveRequest>> hrLeavesProvider;
// The leave requests of the same reach that the query asks for (one status, a longer page).
extern const StreamProviderFamily<std::vector<LeaveRequest>, LeaveListQuery> hrLeaveListProvider;
// The school's masters by name; nothing with nobody signed in.
extern const StreamProvider<std::vector<HrDepartment>> hrDepartmentsProvider;
extern const StreamProvider<std::vector<HrDesignation>> hrDesignationsProvider;
// The active members of those lists (none while they load or after they failed), in the same order.
extern const Provider<std::vector<HrDepartment>> hrActiveDepartmentsProvider;
extern const Provider<std::vector<HrDesignation>> hrActiveDesignationsProvider;
// The HR figures of the signed-in user's school, computed anew on each visit (released when no longer
// watched); all zero with nobody signed in.
extern const FutureProvider<HrFigures> hrAnalyticsProvider;
// The school's admission enquiries, newest first (one empty list with nobody signed in; a refusal for a
// user who does not read them).
extern const StreamProvider<std::vector<CrmLead>> hrLeadsProvider;
// The school's performance reviews for a holder of hrManage, else those of the user as the employee
// reviewed; one empty list with nobody signed in.
extern const StreamProvider<std::vector<PerformanceReview>> hrReviewsProvider;
// The school's employee documents, newest first, for a reader of them, else those the user owns; one
// empty list with nobody signed in.
extern const StreamProvider<std::vector<HrDocument>> hrDocumentsProvider;
// Payroll. The payslips of one month, void ones included: the school's for a reader of payslips by the HR
// access table, else the user's own (`employeeId` equal to the account id); one empty list with nobody
// signed in. hrPayslipsProvider holds the month current when it is built.
extern const StreamProviderFamily<std::vector<Payslip>, PayrollPeriod> hrPeriodPayslipsProvider;
extern const StreamProvider<std::vector<Payslip>> hrPayslipsProvider;
// The school's salary structures; nothing with nobody signed in.
extern const StreamProvider<std::vector<SalaryStructure>> hrSalaryStructuresProvider;

// The seven employment types in declaration order.
extern const Provider<std::vector<EmploymentType>> hrEmploymentTypesProvider;

} // namespace morvik
