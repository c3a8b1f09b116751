/*
 * Converts leave requests and leave balances between stored documents and records, and reduces the
 * school's holidays to a set of date keys. Reading goes through a strict field reader that
 * remembers a field of the wrong type; the failure comes out only at the end, when the finished
 * record is handed to the reader's result. The holiday keys feed the count of working days in
 * payroll.
 */
#include "app/features/hr/data/leave_documents.h"

#include "app/core/utils/field_reader.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Limits the documents read, not the keys returned: two holidays on one date collapse into one
// key.
constexpr qint64 schoolHolidaysRead = 500;

// A leave date: the stored timestamp, or the fallback for anything else.
QDateTime leaveTimestampOr(const DocumentFieldReader& reader, const char* key, const QDateTime& fallback) {
    // The pointer is null for a missing field. A value of another type also takes the fallback, so
    // a bad date does not fail the read as a bad text or number does.
    const DocumentValue* stored = reader.value(key);
    return stored && stored->isTimestamp() ? stored->toTimestamp().toDateTime() : fallback;
}

} // namespace

FailureOr<LeaveRequest> leaveRequestFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    DocumentFieldReader r(snapshot.data(), FieldReadMode::strict);
    // Read once so that all fallbacks agree: a request without dates starts, ends and is created
    // at the same instant.
    const QDateTime now = clock.now();
    LeaveRequest request;
    request.id = snapshot.id();
    request.schoolId = r.text("schoolId");
    request.employeeId = r.text("employeeId");
    request.employeeName = r.text("employeeName");
    request.type = LeaveTypeX::parse(r.text("type", QStringLiteral("casual")));
    request.fromDate = leaveTimestampOr(r, "fromDate", now);
    request.toDate = leaveTimestampOr(r, "toDate", now);
    request.days = r.number("days", 1);
    request.status = LeaveRequestStatusX::parse(r.text("status", QStringLiteral("pending")));
    request.reason = r.text("reason");
    request.createdAt = leaveTimestampOr(r, "createdAt", now);
    request.approverId = r.optionalText("approverId");
    request.approverNote = r.optionalText("approverNote");
    request.isHalfDay = r.flag("isHalfDay");
    request.userId = r.optionalText("userId");
    // The record is complete by now, but it is given out only if no field had the wrong type.
    return r.result(std::move(request), serverWrongFieldFailure);
}

// The id is left out, as it is the document's own name and is read back from the snapshot.
DocumentMap leaveRequestToDocument(const LeaveRequest& request) {
    DocumentMap d;
    d.set("schoolId", request.schoolId);
    d.set("employeeId", request.employeeId);
    d.set("employeeName", request.employeeName);
    d.set("type", LeaveTypeX::name(request.type));
    d.set("fromDate", Timestamp::fromDateTime(request.fromDate));
    d.set("toDate", Timestamp::fromDateTime(request.toDate));
    d.set("days", request.days);
    d.set("status", LeaveRequestStatusX::name(request.status));
    d.set("reason", request.reason);
    d.set("createdAt", Timestamp::fromDateTime(request.createdAt));
    if (request.approverId) d.set("approverId", *request.approverId);
    if (request.approverNote) d.set("approverNote", *request.approverNote);
    d.set("isHalfDay", request.isHalfDay);
    // Unlike the approver fields, which are left out when unset, a missing user is written as
    // empty text.
    d.set("userId", request.userId.value_or(QString()));
    return d;
}

FailureOr<LeaveBalance> leaveBalanceFromDocument(const DocumentSnapshot& snapshot) {
    // Has to come before the map is read: an absent document would otherwise give a balance of
    // zeros with no employee id instead of the default one.
    if (!snapshot.exists()) return LeaveBalance::defaultFor(snapshot.id());
    return leaveBalanceFromMap(snapshot.data());
}

FailureOr<LeaveBalance> leaveBalanceFromMap(const DocumentMap& data) {
    DocumentFieldReader r(data, FieldReadMode::strict);
    LeaveBalance balance;
    // Comes from the field, not from the document id, since a plain map carries no id.
    balance.employeeId = r.text("employeeId");
    balance.casual = r.number("casual");
    balance.medical = r.number("medical");
    balance.earned = r.number("earned");
    balance.compOff = r.number("compOff");
    return r.result(std::move(balance), serverWrongFieldFailure);
}

DocumentMap leaveBalanceToDocument(const LeaveBalance& balance, const QString& schoolId) {
    return {{"employeeId", balance.employeeId}, {"casual", balance.casual},   {"medical", balance.medical},
            {"earned", balance.earned},         {"compOff", balance.compOff}, {"schoolId", schoolId}};
}

std::optional<QString> holidayDateKey(const DocumentMap& holiday) {
    const DocumentValue* date = holiday.find(QStringLiteral("date"));
    return date ? LeaveDayCalculator::dateKey(*date) : std::nullopt;
}

// On an error the set is empty, and payroll then counts every weekday of the month as a working
// day.
QSet<QString> schoolHolidayKeys(const DocumentDatabase& database, const QString& schoolId) {
    Query query = database.collection(collections::hrHolidays);
    if (!schoolId.isEmpty()) query = query.whereEqualTo(QStringLiteral("schoolId"), schoolId);
    const auto holidays = query.limit(schoolHolidaysRead).get();
    QSet<QString> keys;
    if (!holidays) return keys;
    // Holidays whose `date` gives no key are passed over without failing the others.
    for (const DocumentSnapshot& holiday : *holidays)
        if (const std::optional<QString> key = holidayDateKey(holiday.data())) keys.insert(*key);
    return keys;
}

} // namespace morvik
