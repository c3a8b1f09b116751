/*
 * Forms a student's display texts: `label` builds on `fullName` and adds the admission number.
 */
#include "app/features/students/domain/student.h"

#include "app/core/utils/person_name.h"
#include "app/core/utils/record_labels.h"

namespace morvik {

QString Student::fullName() const {
    return personFullName(firstName, middleName, lastName);
}

QString Student::label() const {
    return personLabel(fullName(), admissionNumber);
}

} // namespace morvik
