/*
 * Builds a staff member's full name from its parts, and the failure that stands for a staff member
 * not found.
 */
#include "app/features/staff/domain/staff.h"

#include "app/core/utils/person_name.h"
#include "app/features/staff/domain/staff_repository.h"

namespace morvik {

QString Staff::fullName() const {
    return personFullName(firstName, middleName, lastName);
}

Failure staffNotFound() {
    return GenericFailure(QStringLiteral("Staff not found"));
}

} // namespace morvik
