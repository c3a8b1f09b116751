/*
 * Mirrors HR records into the local database as JSON rows. A put method copies the record's fields
 * into a payload, lets row() wrap it in the columns shared by the HR entities, and stores it under
 * its entity type, handing back the database's result. Queueing is a separate step: the put
 * methods do not touch the sync queue, and enqueueMutation does not touch the rows, so a caller
 * that wants both has to call both.
 */
#include "app/features/hr/data/hr_local_cache.h"

#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/utils/date_time_text.h"
#include "app/features/hr/domain/hr_document.h"
#include "app/features/hr/domain/hr_employee.h"
#include "app/features/hr/domain/hr_masters.h"
#include "app/features/hr/domain/leave_records.h"
#include "app/features/hr/domain/payroll_records.h"

#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// Masters have only a flag, while a row's status column holds text. The flag itself stays in the
// payload as "active".
QString activeText(bool active) {
    return active ? QStringLiteral("active") : QStringLiteral("inactive");
}

} // namespace

// The queue may be null; enqueueMutation then does nothing and reports success.
HrLocalCache::HrLocalCache(LocalDatabase& db, SyncQueueStore* queue, const Clock& clock)
    : db_(db), queue_(queue), clock_(clock) {}

// Gives the entities one shape: shared columns outside, the entity's own fields in "payload". The
// payload is taken by value so that callers can move theirs in.
Json HrLocalCache::row(const QString& id, const QString& schoolId, const QString& name, const QString& status,
                       Json payload) const {
    Json row = Json::object();
    row["id"] = toStd(id);
    row["schoolId"] = toStd(schoolId);
    row["name"] = toStd(name);
    row["status"] = toStd(status);
    // The moment of mirroring by the local clock, not the time at which the record itself last
    // changed.
    row["updatedAt"] = toStd(isoDateTimeText(clock_.now()));
    // A row starts as not deleted and not dirty, with version 1. These are constants, so putting
    // the same record again writes the same three values and does not count the version up.
    row["deletedAt"] = nullptr;
    row["dirty"] = false;
    row["version"] = 1;
    row["payload"] = std::move(payload);
    return row;
}

// The id is passed apart from the employee, and both the row and the payload take the passed one;
// e.id is not used.
Json HrLocalCache::employeeRow(const HrEmployee& e, const QString& id) const {
    const QString status = EmployeeStatusX::name(e.status);
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(e.schoolId);
    payload["employeeCode"] = toStd(e.employeeCode);
    payload["firstName"] = toStd(e.firstName);
    payload["lastName"] = toStd(e.lastName);
    payload["name"] = toStd(e.fullName());
    payload["email"] = toStd(e.email);
    payload["phone"] = toStd(e.phone);
    payload["department"] = toStd(e.department);
    payload["designation"] = toStd(e.designation);
    payload["status"] = toStd(status);
    payload["employmentType"] = toStd(EmploymentTypeX::name(e.employmentType));
    payload["joiningDate"] = toStd(isoDateTimeText(e.joiningDate));
    // Links that are not set still get their key, unlike in the document form, where unset fields
    // are left out.
    payload["teacherId"] = textOrNull(e.teacherId);
    payload["staffId"] = textOrNull(e.staffId);
    payload["userId"] = textOrNull(e.userId);
    Json built = row(id, e.schoolId, e.fullName(), status, std::move(payload));
    // Added after row(), whose shared columns lack them. They stand in the payload too, and both
    // places take them from the same employee.
    built["employeeCode"] = toStd(e.employeeCode);
    built["department"] = toStd(e.department);
    return built;
}

FailureOr<void> HrLocalCache::putEmployee(const HrEmployee& employee, const QString& id) {
    return db_.put(LocalEntityType::hrEmployee, employeeRow(employee, id));
}

// Stands outside the class so that the payload can be had without a cache; leaveRow wraps the same
// one.
Json leaveMirrorPayload(const LeaveRequest& request, const QString& id) {
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(request.schoolId);
    payload["employeeId"] = toStd(request.employeeId);
    payload["employeeName"] = toStd(request.employeeName);
    payload["type"] = toStd(LeaveTypeX::name(request.type));
    payload["days"] = request.days;
    payload["status"] = toStd(LeaveRequestStatusX::name(request.status));
    // Turned to local time first, so that the text shows the day as the user knows it. Five and a
    // half hours ahead of UTC, 18:30 UTC is written as 00:00 of the next day.
    payload["fromDate"] = toStd(isoDateTimeText(request.fromDate.toLocalTime()));
    payload["toDate"] = toStd(isoDateTimeText(request.toDate.toLocalTime()));
    payload["reason"] = toStd(request.reason);
    return payload;
}

// A leave has no title of its own, so the employee's name fills the row's name column.
Json HrLocalCache::leaveRow(const LeaveRequest& request, const QString& id) const {
    return row(id, request.schoolId, request.employeeName, LeaveRequestStatusX::name(request.status),
               leaveMirrorPayload(request, id));
}

FailureOr<void> HrLocalCache::putLeave(const LeaveRequest& request, const QString& id) {
    return db_.put(LocalEntityType::hrLeave, leaveRow(request, id));
}

FailureOr<void> HrLocalCache::putDocument(const HrDocument& document, const QString& id) {
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(document.schoolId);
    payload["title"] = toStd(document.title);
    payload["category"] = toStd(document.category);
    payload["ownerType"] = toStd(document.ownerType);
    payload["ownerId"] = toStd(document.ownerId);
    payload["url"] = textOrNull(document.url);
    payload["verified"] = document.verified;
    // The status column is worked out from the flag, so the two agree in each row written here.
    const QString status = document.verified ? QStringLiteral("verified") : QStringLiteral("pending");
    return db_.put(LocalEntityType::hrDocument, row(id, document.schoolId, document.title, status, std::move(payload)));
}

FailureOr<void> HrLocalCache::putDesignation(const HrDesignation& designation, const QString& id) {
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(designation.schoolId);
    payload["name"] = toStd(designation.name);
    payload["code"] = toStd(designation.code);
    payload["active"] = designation.active;
    payload["departmentId"] = textOrNull(designation.departmentId);
    payload["description"] = textOrNull(designation.description);
    // The id, school and name appear in the row and in the payload; a field added to the payload
    // alone does not become a column.
    return db_.put(LocalEntityType::hrDesignation,
                   row(id, designation.schoolId, designation.name, activeText(designation.active), std::move(payload)));
}

FailureOr<void> HrLocalCache::putDepartment(const HrDepartment& department, const QString& id) {
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(department.schoolId);
    payload["name"] = toStd(department.name);
    payload["code"] = toStd(department.code);
    payload["active"] = department.active;
    payload["description"] = textOrNull(department.description);
    return db_.put(LocalEntityType::hrDepartment,
                   row(id, department.schoolId, department.name, activeText(department.active), std::move(payload)));
}

Json HrLocalCache::payslipRow(const Payslip& payslip, const QString& id) const {
    Json payload = Json::object();
    payload["id"] = toStd(id);
    payload["schoolId"] = toStd(payslip.schoolId);
    payload["employeeId"] = toStd(payslip.employeeId);
    payload["name"] = toStd(payslip.employeeName);
    payload["employeeCode"] = toStd(payslip.employeeCode);
    payload["department"] = toStd(payslip.department);
    // "amount" and "net" hold the same figure under two keys, so a change to one has to be made to
    // the other.
    payload["amount"] = payslip.net.rupees();
    payload["gross"] = payslip.gross.rupees();
    payload["net"] = payslip.net.rupees();
    payload["month"] = payslip.month;
    payload["year"] = payslip.year;
    payload["status"] = toStd(payslip.status);
    payload["runId"] = toStd(payslip.runId);
    // The payslip's status is text already, so it needs no conversion to a name as the employee's
    // does.
    return row(id, payslip.schoolId, payslip.employeeName, payslip.status, std::move(payload));
}

FailureOr<void> HrLocalCache::putPayslip(const Payslip& payslip, const QString& id) {
    return db_.put(LocalEntityType::hrPayslip, payslipRow(payslip, id));
}

FailureOr<void> HrLocalCache::enqueueMutation(const QString& entityId, const QString& collection, const QString& write,
                                              const Json& payload, const QString& schoolId) {
    // Without a queue this is a success, so the result does not tell a caller whether a marker was
    // queued.
    if (!queue_) return {};
    // An update of "e1" in "hr_employees" with write "update" gives "hr:hr_employees:update:e1".
    // Neither payload nor school is part of the key, so repeating the same kind of write on the
    // same record gives the same key.
    const QString key = QStringLiteral("hr:%1:%2:%3").arg(collection, write, entityId);
    // The queue gets localMarker as the operation whatever the write is; the kind of write shows
    // only in the key.
    auto queued = queue_->enqueue(entityId, collection, SyncQueueOperation::localMarker, payload,
                                  SyncQueuePriority::afterChanges, schoolId, key);
    // A failure is passed on as it is, while the value of a successful enqueue is dropped.
    if (!queued) return queued.failure();
    return {};
}

} // namespace morvik
