#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"

#include <optional>

namespace morvik {

// Whose submissions a user reads: the school's (staff who view or manage homework), their own (a
// student), their linked children's (a parent), or none.
enum class SubmissionReach { schoolWide, ownRecords, linkedStudents, none };

SubmissionReach submissionReach(const std::optional<AppUser>& user);

// Adding, changing and deleting homework and grading a submission.
FailureOr<void> mayManageHomework(const std::optional<AppUser>& user);

// The refusal of a student's marking of a submission the teacher has graded.
Failure alreadyGraded();

} // namespace morvik
