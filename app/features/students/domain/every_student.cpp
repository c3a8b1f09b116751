/*
 * Gathers all matching students by handing `everyRecord` the default page limit and a callback
 * that asks the repository for each page.
 */
#include "app/features/students/domain/every_student.h"

#include "app/core/registers/every_record.h"

namespace morvik {

FailureOr<std::vector<Student>> everyStudent(StudentRepository& repository, StudentQueryParams params) {
    return everyRecord<Student>(std::move(params), StudentQueryParams{}.limit,
                                [&repository](const StudentQueryParams& page) { return repository.getStudents(page); });
}

} // namespace morvik
