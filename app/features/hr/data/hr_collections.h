#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
// The HR register, leave, payroll, HR documents, enquiries and reviews; salary_records is a legacy
// collection that nothing writes.
inline const QString hrEmployees = QStringLiteral("hr_employees");
inline const QString hrLeaveRequests = QStringLiteral("hr_leave_requests");
inline const QString hrLeaveBalances = QStringLiteral("hr_leave_balances");
inline const QString hrHolidays = QStringLiteral("hr_holidays");
inline const QString hrDepartments = QStringLiteral("hr_departments");
inline const QString hrDesignations = QStringLiteral("hr_designations");
inline const QString hrSalaryStructures = QStringLiteral("hr_salary_structures");
inline const QString hrPayslips = QStringLiteral("hr_payslips");
inline const QString hrPayrollRuns = QStringLiteral("hr_payroll_runs");
inline const QString hrDocuments = QStringLiteral("hr_documents");
inline const QString hrCrmLeads = QStringLiteral("hr_crm_leads");
inline const QString hrPerformanceReviews = QStringLiteral("hr_performance_reviews");
inline const QString salaryRecords = QStringLiteral("salary_records");
} // namespace collections

// The HR collections, one per area of the HR access table; the employees' uploaded document files,
// "hr/{school}/<employee>/<file>", go with hr_documents.
CollectionSpecs hrCollections();

} // namespace morvik
