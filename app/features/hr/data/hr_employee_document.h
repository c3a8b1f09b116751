#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/hr/domain/hr_employee.h"

#include "morvik/platform/document_value.h"

namespace morvik {

class Clock;
class DocumentSnapshot;

// The employee of a document of hr_employees: texts "" and checklists empty when missing, dates as
// timestamps or ISO-8601 text (a joining date that gives none is the clock's now), unknown status
// active. A field of another type than its stored one fails the read.
FailureOr<HrEmployee> hrEmployeeFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);
FailureOr<HrEmployee> hrEmployeeFromDocument(const QString& id, const DocumentMap& data, const Clock& clock);

// The stored form for a merge write, in its order: optional fields only when present, empty checklists
// as their six keys all no, dates as timestamps and `updatedAt` the server's time.
DocumentMap hrEmployeeToDocument(const HrEmployee& employee);

// A checklist as a stored map.
DocumentMap checklistDocument(const Checklist& checklist);

} // namespace morvik
