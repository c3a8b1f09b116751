#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Which students a user may find through the global search. Reading other people's student records
// needs `studentView` (the platform operator holds every permission); a user bound to no school sees
// nobody, except the platform operator, who searches every school unless previewing one.
struct StudentSearchScope {
    enum class Reach { nobody, oneSchool, everySchool };

    Reach reach = Reach::nobody;
    QString schoolId{}; // set for oneSchool

    // A refusal is "Permission denied: studentView"; nobody signed in is refused too.
    static FailureOr<StudentSearchScope> forUser(const std::optional<AppUser>& user,
                                                 const std::optional<QString>& effectiveSchoolId);

    bool operator==(const StudentSearchScope&) const = default;
};

} // namespace morvik
