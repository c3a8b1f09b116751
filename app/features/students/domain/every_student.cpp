#include "app/features/students/domain/every_student.h"

#include <algorithm>

namespace morvik {

FailureOr<std::vector<Student>> everyStudent(StudentRepository& repository, StudentQueryParams params) {
    params.offset = 0;
    params.limit = std::max<qint64>(params.limit, StudentQueryParams{}.limit);
    for (;; params.limit *= 2) {
        auto page = repository.getStudents(params);
        if (!page) return page.failure();
        if (static_cast<qint64>(page->size()) < params.limit) return page;
    }
}

} // namespace morvik
