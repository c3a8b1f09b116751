#pragma once

#include "app/features/teachers/domain/teacher_repository.h"

#include <vector>

namespace morvik {

// Every teacher the parameters select, whatever their limit (asked again for more while a page comes
// back full).
FailureOr<std::vector<Teacher>> everyTeacher(TeacherRepository& repository, TeacherQueryParams params);

} // namespace morvik
