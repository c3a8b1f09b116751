#pragma once

#include "app/core/errors/failure.h"
#include "app/core/session/app_user.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// What a student repository asks each time about the one using it.
struct StudentAccessSources {
    // The signed-in user; none when nobody is.
    std::function<std::optional<AppUser>()> currentUser;
    // The school in effect (a previewed school first, then the user's own); none for all schools.
    std::function<std::optional<QString>()> schoolInEffect;
};

// Which students a user reads: school-wide (staff and teachers), those linked to the parent record
// whose id is the uid (a parent), or the one record whose id is the uid (a student).
enum class StudentReadReach { schoolWide, linkedStudents, ownRecord };

StudentReadReach studentReadReach(const std::optional<AppUser>& user);

// Whether a student taken by id may be shown with this school in effect (any, when none is).
bool belongsToSchoolInEffect(const Student& student, const std::optional<QString>& schoolInEffect);

// The failure of a student that is missing or not the caller's to see.
Failure studentNotFound();
// The failure of a create without a school.
Failure noSchoolInEffect();

} // namespace morvik
