/*
 * Maps a user's role to the students they read, and checks a student against the school in effect.
 */
#include "app/features/students/domain/student_access.h"

namespace morvik {

StudentReadReach studentReadReach(const std::optional<AppUser>& user) {
    if (!user) return StudentReadReach::schoolWide;
    switch (user->role) {
    case UserRole::parent:
        return StudentReadReach::linkedStudents;
    case UserRole::student:
        return StudentReadReach::ownRecord;
    default:
        return StudentReadReach::schoolWide;
    }
}

bool belongsToSchoolInEffect(const Student& student, const std::optional<QString>& schoolInEffect) {
    // With a school in effect the two ids must match exactly, letter case included.
    return !schoolInEffect || student.schoolId == *schoolInEffect;
}

Failure studentNotFound() {
    return GenericFailure(QStringLiteral("Student not found"));
}

} // namespace morvik
