/*
 * Decides from the signed-in user's permissions and role whose submissions may be read and whether
 * homework may be managed.
 */
#include "app/features/homework/domain/homework_access.h"

#include "app/core/session/require_permission.h"

namespace morvik {

SubmissionReach submissionReach(const std::optional<AppUser>& user) {
    if (!user) return SubmissionReach::none;
    // Permissions are tested before the role, so a parent who also holds `homeworkView` gets
    // `schoolWide`, not `linkedStudents`. Without a user the reach is `none`.
    if (user->hasPermission(AppPermission::homeworkView) || user->hasPermission(AppPermission::homeworkManage))
        return SubmissionReach::schoolWide;
    if (user->role == UserRole::student) return SubmissionReach::ownRecords;
    if (user->role == UserRole::parent) return SubmissionReach::linkedStudents;
    return SubmissionReach::none;
}

FailureOr<void> mayManageHomework(const std::optional<AppUser>& user) {
    return requirePermission(user, AppPermission::homeworkManage);
}

Failure alreadyGraded() {
    return GenericFailure(QStringLiteral("This homework has already been graded"));
}

} // namespace morvik
