#include "app/features/students/domain/student.h"

#include "app/core/utils/person_name.h"

namespace morvik {

QString Student::fullName() const {
    return personFullName(firstName, middleName, lastName);
}

} // namespace morvik
