#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"
#include "app/features/hr/data/hr_local_cache.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/hr_masters.h"
#include "app/features/hr/domain/leave_records.h"
#include "app/features/hr/domain/payroll_records.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QFuture>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace morvik {

class AccountingPostingService;
class AuditLogger;
class Clock;
class FileStorage;
class LocalDatabase;
class SyncQueueStore;
struct HrDocument;
struct CrmLead;
enum class LeadStatus;
struct PerformanceReview;

template <class T> using HrListener = std::function<void(const FailureOr<T>&)>;

// The acting user of an audit record: the account id, the role's name ("hrManager") and the school in
// effect ("" without one).
struct HrActorContext {
    QString userId;
    QString role;
    QString schoolId;
};

// The actor of the signed-in user at the moment of the call; none when nobody is.
std::function<std::optional<HrActorContext>()> hrActorResolver(RegisterAccessSources access);

// The school's HR in figures, each an exact count of its documents.
struct HrFigures {
    qint64 employees = 0;
    // Employees whose stored status is "active".
    qint64 activeEmployees = 0;
    // Leave requests whose stored status is "pending".
    qint64 pendingLeaves = 0;
    // Admission enquiries, and those whose stored status is "converted".
    qint64 leads = 0;
    qint64 convertedLeads = 0;

    // The converted share of the leads in percent; 0 without leads.
    double conversionRate() const;

    bool operator==(const HrFigures&) const = default;
};

// Which leave requests a list reads: those of one status (every status without), the newest `limit`.
struct LeaveListQuery {
    static constexpr qint64 pageSize = 100;

    std::optional<LeaveRequestStatus> status;
    qint64 limit = pageSize;

    auto operator<=>(const LeaveListQuery&) const = default;
};

// What an HR repository works with beside the document database, all optional. Without `localDb` it
// keeps no mirror rows (a `queue` alone is ignored); with it and no queue, mirror rows but no markers.
struct HrRepositoryOptions {
    std::shared_ptr<AuditLogger> audit;
    LocalDatabase* localDb = nullptr;
    SyncQueueStore* queue = nullptr;
    std::function<std::optional<HrActorContext>()> resolveActor;
    // The signed-in user and the school in effect at each operation; every read and write is of that
    // school and by the HR access table.
    RegisterAccessSources access;
    const Clock* clock = nullptr;
    // Where the employees' document files are uploaded; without it an upload fails.
    FileStorage* storage = nullptr;
    // Where a payroll run's net total and a voided run's reversal are posted; none posts nothing.
    std::shared_ptr<AccountingPostingService> posting;
};

// The one data-access object of HR. The document database is the system of record: a write goes there
// first, then to this machine's mirror row and marker (when it keeps them), then to the audit trail,
// each awaited and none undone when a later one fails. Errors come back as failures; the audit step and
// the administrators' notices never fail their caller.
class HrRepository {
public:
    static inline const QString auditModule = QStringLiteral("hr");
    // The users one page of the administrators' notices reads, and so the most notices one batch writes.
    static constexpr qint64 usersPageSize = 500;

    explicit HrRepository(DocumentDatabase database, HrRepositoryOptions options = {});

    // Employees (hr_employees). The live list is the school's, or with `userId` only the records linked
    // to that account; sorted by full name in code-unit order.
    Subscription watchEmployees(HrListener<std::vector<HrEmployee>> listener,
                                const std::optional<QString>& userId = std::nullopt) const;
    // A creation when the id is empty or names no document (default checklists and leave balance),
    // else a merge update that keeps the stored optional keys the record leaves absent; the id.
    FailureOr<QString> saveEmployee(const HrEmployee& employee);
    // None on every error.
    std::optional<HrEmployee> getEmployee(const QString& id) const;
    FailureOr<void> updateEmployeeStatus(const QString& id, EmployeeStatus status,
                                         const std::optional<QDateTime>& resignationDate = std::nullopt);
    FailureOr<void> linkTeacher(const QString& id, const QString& teacherId);
    FailureOr<void> linkStaff(const QString& id, const QString& staffId);
    // With `markVerified` the six items must be done, else nothing is written.
    FailureOr<void> updateJoiningChecklist(const Checklist& checklist, const QString& id, bool markVerified = false);
    // With `approveExit` the six items must be done, else nothing is written.
    FailureOr<void> updateRelievingChecklist(const QString& approverId, const Checklist& checklist, const QString& id,
                                             bool approveExit = false);
    // Saves the relieving letter, then ticks the letter item of the employee (when there is one).
    FailureOr<void> issueRelievingDocument(const QString& id, const QString& fullName, const QString& schoolId);

    // Leave (hr_leave_requests, hr_leave_balances, hr_holidays). The newest of the school that the query
    // asks for, or with `userId` only that account's; each read also refreshes this machine's copies.
    Subscription watchLeaves(HrListener<std::vector<LeaveRequest>> listener,
                             const std::optional<QString>& userId = std::nullopt,
                             const LeaveListQuery& query = {}) const;
    // Stores the request as given, unless it overlaps a live (pending, forwarded or approved) request of
    // the same employee as the database holds them at the write (refused: "Overlaps the leave of Mar 3,
    // 2027 to Mar 7, 2027"). For a school-wide writer its id is the employee's next "<employee id>-L<n>",
    // taken in the same transaction, so that two desks storing at once for one employee meet on that id
    // and the second sees the first; a reader of their own requests only gets a new id (see the
    // approval). The new id.
    FailureOr<QString> applyLeave(const LeaveRequest& request);
    // Records the decision on the status stored at that moment, moving the balance in the same
    // transaction (an approval refused, as above, when the request overlaps another live one); then
    // refreshes this machine's copy, notifies the applicant and audits. For holders of leaveApprove.
    FailureOr<void> decideLeave(const QString& approverId, const QString& requestId, LeaveRequestStatus status);
    // The stored balance; the default one for a missing document or any error.
    LeaveBalance getLeaveBalance(const QString& employeeId) const;
    // The same, failing where the read or the stored document fails (a balance that cannot be read is
    // not the default one).
    FailureOr<LeaveBalance> readLeaveBalance(const QString& employeeId) const;
    // The date keys of the school's holidays (at most 500); none on any error.
    QSet<QString> holidayKeysForSchool(const QString& schoolId) const;
    double calculateLeaveDays(const QDateTime& from, const QDateTime& to, bool isHalfDay,
                              const QString& schoolId) const;

    // Masters (hr_departments, hr_designations): validated, unique by trimmed name in any case among
    // 100 of the school's records; the id.
    FailureOr<QString> saveDepartment(const HrDepartment& department);
    FailureOr<QString> saveDesignation(const HrDesignation& designation);
    FailureOr<void> setDepartmentActive(const QString& id, bool active);
    FailureOr<void> setDesignationActive(const QString& id, bool active);
    // The school's records by name in code-unit order, all of them.
    Subscription watchDepartments(HrListener<std::vector<HrDepartment>> listener) const;
    Subscription watchDesignations(HrListener<std::vector<HrDesignation>> listener) const;

    // Payroll (hr_salary_structures, hr_payslips, hr_payroll_runs).
    // The payslips a run writes in one batch.
    static constexpr qsizetype payrollBatchSize = 400;
    // The weekdays of the month that are none of the school's holidays; at least 1.
    int workingDaysInMonth(int month, const QString& schoolId, int year) const;
    // One summary per employee from the month's staff attendance and approved leave of the school, every
    // page of them, a read per turn of the event loop; a failed read fails the whole.
    QFuture<FailureOr<std::map<QString, EmployeeAttendanceSummary>>>
    loadAttendanceSummaries(const std::vector<HrEmployee>& employees, int month, const QString& schoolId,
                            int year) const;
    // Pays the school's active and probation employees that have a structure for the month of the school
    // in effect: reads the month's attendance first, voids the month's earlier payslips, reserves the run
    // document, writes one payslip each, completes the run document, then posts the net total. For
    // holders of payrollManage. The refusals come at once; a run goes on the event loop one read, batch or
    // write per turn, so that no turn holds the loop long, and runs to its end whoever waits for it (it
    // keeps `hr`, whose mirror rows it writes); the future answers once it is over. One run or void of a
    // repository goes at a time: another is refused until it is over.
    static QFuture<FailureOr<PayrollRunResult>> processPayroll(std::shared_ptr<HrRepository> hr,
                                                               const std::vector<HrEmployee>& employees, int month,
                                                               int year,
                                                               const std::map<QString, SalaryStructure>& structures);
    // Voids every payslip of the school's month that is not void yet and reverses each of their runs'
    // vouchers once, one read, batch or reversal per turn of the event loop; how many were voided. For
    // holders of payrollManage; the refusals come at once, also while a run or void goes on.
    QFuture<FailureOr<int>> voidPayrollPeriod(int month, int year);
    // Replaces the stored structure (its allowance and deduction maps whole; a stored `effectiveFrom`
    // stays when the structure has none) under its id, or its employee's; that id. For payrollManage.
    FailureOr<QString> saveSalaryStructure(const SalaryStructure& structure);
    // The school's structures.
    Subscription watchSalaryStructures(HrListener<std::vector<SalaryStructure>> listener) const;
    // The school's payslips that match the filter, void ones included, in the database's order.
    Subscription watchPayslips(HrListener<std::vector<Payslip>> listener, const PayslipFilter& filter = {}) const;
    // The bank transfer file of the payslips that are not void: every text field quoted, one row each,
    // and an issue per row that lacks an account or IFSC. The employees are looked up by id.
    static BankExportResult bankExportCsv(const std::vector<Payslip>& payslips,
                                          const std::map<QString, HrEmployee>& employees);
    // The completed payslips of the school's latest month that has any (by year, then month), in the
    // database's order; none when no month was processed. For holders of payrollManage.
    FailureOr<std::vector<Payslip>> latestProcessedPayslips() const;

    // Writes the record with merge under its id (a new one without), within the school in effect, for a
    // holder of the documents' write permissions; its id.
    FailureOr<QString> saveDocument(const HrDocument& document);

    // Admission enquiries (hr_crm_leads) of the school in effect, written by holders of hrManage or
    // admissionsManage; no mirror row, marker or audit. A merge write under the lead's id (a new one
    // without); the id.
    FailureOr<QString> saveLead(const CrmLead& lead);
    // Sets the stage and adds the note unless an identical one is stored; fails for a lead not stored.
    FailureOr<void> updateLeadStatus(const QString& id, LeadStatus status, const QString& note);
    // The newest 150 of the school, for its school-wide readers.
    Subscription watchLeads(HrListener<std::vector<CrmLead>> listener) const;

    // Performance reviews (hr_performance_reviews) of the school in effect, written by holders of
    // hrManage; no mirror row, marker or audit. A merge write under the review's id (a new one without);
    // the id.
    FailureOr<QString> saveReview(const PerformanceReview& review);
    // At most 100 of the school in the database's order, or with `employeeId` only that employee's.
    Subscription watchReviews(HrListener<std::vector<PerformanceReview>> listener,
                              const std::optional<QString>& employeeId = std::nullopt) const;

    // Employee document files (file storage "hr/<school>/<employee>/<uuid>_<clean name>", then the
    // record, the link in the employee's `documentUrls` and the audit), for a holder of the documents'
    // write permissions, of the school in effect and an employee of it (or one without a record, whose
    // link then fails with the file and record kept); the record's id.
    FailureOr<QString> uploadEmployeeDocument(const QString& schoolId, const QString& employeeId, const QString& title,
                                              const QString& category, const QString& fileName,
                                              const QString& uploadedBy, const QByteArray& bytes);
    // Marks the record verified by the signed-in holder of hrDocumentsManage, at the server's time; the
    // mirror row keeps its status.
    FailureOr<void> verifyDocument(const QString& id);
    // The newest 100 records of the school, or with `ownerId` only that owner's.
    Subscription watchDocuments(HrListener<std::vector<HrDocument>> listener,
                                const std::optional<QString>& ownerId = std::nullopt) const;

    // The figures of the school in effect, for a school-wide reader of the employees, leave requests and
    // admission enquiries; all zero without a school in effect. A failed count fails the whole.
    FailureOr<HrFigures> analytics() const;

    // An in-app notice to each administrator (stored role "schooladmin", "principal", "viceprincipal" or
    // "superadmin" in any case) among all the school's users, a page of users and one batch at a time.
    // An empty school notifies nobody; every error is dropped.
    void notifySchoolAdmins(const QString& schoolId, const QString& title, const QString& message);

    bool hasLocalCache() const { return cache_.has_value(); }

private:
    // The school in effect; noSchoolInEffect() without one.
    FailureOr<QString> school() const;
    template <class Record> FailureOr<QString> saveMaster(const Record& record);
    template <class Record> FailureOr<void> setMasterActive(const QString& id, bool active);
    class PayrollRunSteps;
    // The school in effect when the signed-in user holds payrollManage.
    FailureOr<QString> payrollSchool() const;
    // A new run document under "PAY-<yyyyMM>-<ms>", the milliseconds raised by one while the id is taken.
    FailureOr<QString> reserveRunId(const QString& schoolId, int month, int year);
    // Every leave request of the employee in the school, or with `userId` those of that account.
    FailureOr<std::vector<LeaveRequest>> employeeLeaves(const QString& school, const QString& employeeId,
                                                        const std::optional<QString>& userId) const;
    // A partial update of one employee for a holder of the employees' write permissions.
    FailureOr<void> updateEmployee(const QString& id, DocumentMap fields);
    // Nothing when an upload may go under the employee: an id without "/" that names no employee of
    // another school.
    FailureOr<void> requireUploadOwner(const QString& school, const QString& employeeId) const;
    // The audit record of an action, for the actor of the moment; never fails.
    void log(const QString& action, const QString& details) const;

    DocumentDatabase database_;
    HrRepositoryOptions options_;
    const Clock& clock_;
    std::optional<HrLocalCache> cache_;
    // Whether a payroll run or void goes on.
    std::shared_ptr<bool> payrollUnderWay_ = std::make_shared<bool>(false);
};

} // namespace morvik
