#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/leave_records.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class Clock;
class DocumentDatabase;
class DocumentSnapshot;

// The request of a document of hr_leave_requests: dates that are no timestamps are the clock's now,
// no `days` is 1, an unknown type casual and an unknown status pending. A field of another type than
// its stored one fails the read.
FailureOr<LeaveRequest> leaveRequestFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
DocumentMap leaveRequestToDocument(const LeaveRequest& request);

// The balance of a document of hr_leave_balances (its id is the employee's): the default balance when
// the document does not exist, a missing bucket 0. A bucket that is no number fails the read.
FailureOr<LeaveBalance> leaveBalanceFromDocument(const DocumentSnapshot& snapshot);
FailureOr<LeaveBalance> leaveBalanceFromMap(const DocumentMap& data);
// Written with merge; it also names the employee's school, which the access rules scope by.
DocumentMap leaveBalanceToDocument(const LeaveBalance& balance, const QString& schoolId);

// The date key of a holiday document of hr_holidays; none when its `date` gives none.
std::optional<QString> holidayDateKey(const DocumentMap& holiday);
// The date keys of the school's holidays (at most 500; all schools' for an empty id); none on any error.
QSet<QString> schoolHolidayKeys(const DocumentDatabase& database, const QString& schoolId);

} // namespace morvik
