#include "app/features/students/domain/student.h"

#include "app/core/utils/person_name.h"

namespace morvik {

QString Student::fullName() const {
    return personFullName(firstName, middleName, lastName);
}

QString Student::label() const {
    const QString admission = admissionNumber.trimmed();
    return admission.isEmpty() ? fullName() : fullName() + QStringLiteral(" (") + admission + u')';
}

} // namespace morvik
