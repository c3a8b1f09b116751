#pragma once

#include "app/core/errors/failure.h"
#include "app/core/session/app_user.h"
#include "app/core/session/register_access.h"
#include "app/features/students/domain/student.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Which students a user reads: school-wide (staff and teachers), those linked to the parent record
// whose id is the uid (a parent), or the one record whose id is the uid (a student).
enum class StudentReadReach { schoolWide, linkedStudents, ownRecord };

StudentReadReach studentReadReach(const std::optional<AppUser>& user);

// Whether a student taken by id may be shown with this school in effect (any, when none is).
bool belongsToSchoolInEffect(const Student& student, const std::optional<QString>& schoolInEffect);

// The failure of a student that is missing or not the caller's to see.
Failure studentNotFound();

} // namespace morvik
