#include "app/features/search/domain/student_search_scope.h"

namespace morvik {

FailureOr<StudentSearchScope> StudentSearchScope::forUser(const std::optional<AppUser>& user,
                                                          const std::optional<QString>& effectiveSchoolId) {
    if (!user ||
        !(user->hasPermission(AppPermission::studentView) || user->hasPermission(AppPermission::platformManage)))
        return ServerFailure(QStringLiteral("Permission denied: ") + appPermissionName(AppPermission::studentView));
    if (effectiveSchoolId) return StudentSearchScope{Reach::oneSchool, *effectiveSchoolId};
    if (user->hasPermission(AppPermission::platformManage)) return StudentSearchScope{Reach::everySchool};
    return StudentSearchScope{Reach::nobody};
}

} // namespace morvik
