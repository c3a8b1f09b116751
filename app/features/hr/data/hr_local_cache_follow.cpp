/*
 * Brings the stored mirror rows of employees, leave requests and payslips in line with what a
 * cloud read returned. Each public method turns its records into rows and hands them to one shared
 * routine, which writes the rows that differ and then, for a complete read, removes the rows the
 * read lacked. Removal comes last, so a failed write returns before any row is deleted.
 */
#include "app/features/hr/data/hr_local_cache.h"

#include "app/core/offline/store/local_database.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/leave_records.h"
#include "app/features/hr/domain/payroll_records.h"

#include <unordered_set>

namespace morvik {

namespace {

// Whether the stored row already holds what `written` would store: every field it names equal, its
// `updatedAt` (the time of writing) aside.
bool hrCopyUnchanged(const std::optional<Json>& stored, const Json& written) {
    if (!stored) return false;
    // Only the fields of the new row are compared, so an extra field in the stored row does not
    // count as a change.
    for (const auto& [key, value] : written.items()) {
        if (key == "updatedAt") continue;
        const auto held = stored->find(key);
        if (held == stored->end() || *held != value) return false;
    }
    return true;
}

// A row that lacks the school or a scope field is out of scope and therefore kept. With no payload
// fields, every row of the school is in scope.
bool hrCopyInScope(const LocalRow& row, const HrCopyScope& scope) {
    const auto school = row.field(LocalRowShape::Known::schoolId);
    if (!school || school->json() != Json(toStd(scope.schoolId))) return false;
    for (const auto& [field, value] : scope.payloadFields) {
        const auto held = row.payloadField(field);
        if (!held || held->json() != value) return false;
    }
    return true;
}

template <class Record, class Build> std::vector<Json> hrCopyRows(const std::vector<Record>& read, const Build& build) {
    std::vector<Json> rows;
    rows.reserve(read.size());
    // A record with an empty id has no key to store a row under, so it is left out.
    for (const Record& record : read)
        if (!record.id.isEmpty()) rows.push_back(build(record));
    return rows;
}

} // namespace

// Stored A, B and C, all in scope, against a complete read of A unchanged and B edited: only B is
// written and only C is deleted. A complete read that is empty deletes every row in scope.
FailureOr<void> HrLocalCache::follow(LocalEntityType table, std::vector<Json> rows,
                                     const std::optional<HrCopyScope>& complete) const {
    std::unordered_set<std::string> held;
    std::vector<Json> changed;
    for (Json& row : rows) {
        // The reference points into the row, so the id is copied into the set and looked up before
        // the row is moved away. Unchanged rows still count as held.
        const std::string& id = row["id"].get_ref<const std::string&>();
        held.insert(id);
        if (!hrCopyUnchanged(db_.getById(table, QString::fromStdString(id)), row)) changed.push_back(std::move(row));
    }
    if (!changed.empty())
        if (auto stored = db_.putAll(table, changed); !stored) return stored;
    if (!complete) return {};
    // The ids are gathered first, so that nothing is deleted while the rows are being walked.
    std::vector<QString> gone;
    db_.snapshot(table).forEach([&](const LocalRow& row, std::uint32_t) {
        if (!held.contains(row.id()) && hrCopyInScope(row, *complete)) gone.push_back(QString::fromStdString(row.id()));
    });
    for (const QString& id : gone)
        db_.hardDelete(table, id);
    return {};
}

FailureOr<void> HrLocalCache::followEmployees(const std::vector<HrEmployee>& read,
                                              const std::optional<HrCopyScope>& complete) const {
    return follow(LocalEntityType::hrEmployee,
                  hrCopyRows(read, [this](const HrEmployee& e) { return employeeRow(e, e.id); }), complete);
}

FailureOr<void> HrLocalCache::followLeaves(const std::vector<LeaveRequest>& read,
                                           const std::optional<HrCopyScope>& complete) const {
    return follow(LocalEntityType::hrLeave,
                  hrCopyRows(read, [this](const LeaveRequest& r) { return leaveRow(r, r.id); }), complete);
}

FailureOr<void> HrLocalCache::followPayslips(const std::vector<Payslip>& read,
                                             const std::optional<HrCopyScope>& complete) const {
    return follow(LocalEntityType::hrPayslip,
                  hrCopyRows(read, [this](const Payslip& p) { return payslipRow(p, p.id); }), complete);
}

} // namespace morvik
