#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"

#include <QtCore/QStringList>

#include <optional>

namespace morvik {

class DocumentDatabase;

// The students whose records a user reads: none (no limit) for staff and teachers; for a student the
// record whose id is the uid; for a parent the students listed in "linkedStudentIds" of the parent record
// `parents/<uid>`, in stored order without repeats (none at all when that record is missing or the
// rules keep it from the caller). Any other read error is the failure.
FailureOr<std::optional<QStringList>> ownStudentRecordIds(const DocumentDatabase& database,
                                                          const std::optional<AppUser>& user);

} // namespace morvik
