#pragma once

#include "app/features/students/domain/student_repository.h"

#include <vector>

namespace morvik {

// Every student the parameters select, whatever their limit: a page that comes back full may have left
// some out, so the repository is asked again for twice as many until a page comes back short.
FailureOr<std::vector<Student>> everyStudent(StudentRepository& repository, StudentQueryParams params);

} // namespace morvik
