/*
 * Hands everyRecord the query, the default limit of 20 and a callback that fetches one page
 * through getTeachers.
 */
#include "app/features/teachers/domain/every_teacher.h"

#include "app/core/registers/every_record.h"

namespace morvik {

FailureOr<std::vector<Teacher>> everyTeacher(TeacherRepository& repository, TeacherQueryParams params) {
    return everyRecord<Teacher>(std::move(params), TeacherQueryParams{}.limit,
                                [&repository](const TeacherQueryParams& page) { return repository.getTeachers(page); });
}

} // namespace morvik
