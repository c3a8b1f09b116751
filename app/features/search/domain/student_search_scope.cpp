/*
 * Settles a user's reach by permission first, then by school.
 */
#include "app/features/search/domain/student_search_scope.h"

#include "app/core/session/require_permission.h"

namespace morvik {

FailureOr<StudentSearchScope> StudentSearchScope::forUser(const std::optional<AppUser>& user,
                                                          const std::optional<QString>& effectiveSchoolId) {
    if (auto allowed = requirePermission(user, AppPermission::studentView); !allowed) return allowed.failure();
    // Tested before the platform permission, so that an operator previewing a school is held to
    // it. The permission check above has already refused a missing user, which `user->` below
    // relies on.
    if (effectiveSchoolId) return StudentSearchScope{Reach::oneSchool, *effectiveSchoolId};
    if (user->hasPermission(AppPermission::platformManage)) return StudentSearchScope{Reach::everySchool};
    return StudentSearchScope{Reach::nobody};
}

} // namespace morvik
