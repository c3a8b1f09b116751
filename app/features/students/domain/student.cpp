#include "app/features/students/domain/student.h"

namespace morvik {

QString Student::fullName() const {
    QString name = firstName;
    if (middleName && !middleName->isEmpty()) name += u' ' + *middleName;
    return name + u' ' + lastName;
}

} // namespace morvik
