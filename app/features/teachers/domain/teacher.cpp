/*
 * Builds a teacher's full name from its three name parts and supplies the shared "Teacher not
 * found" failure.
 */
#include "app/features/teachers/domain/teacher.h"

#include "app/core/utils/person_name.h"
#include "app/features/teachers/domain/teacher_repository.h"

namespace morvik {

QString Teacher::fullName() const {
    return personFullName(firstName, middleName, lastName);
}

Failure teacherNotFound() {
    return GenericFailure(QStringLiteral("Teacher not found"));
}

} // namespace morvik
