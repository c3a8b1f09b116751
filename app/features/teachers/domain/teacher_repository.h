#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/teachers/domain/teacher.h"

#include <QtCore/QStringList>

#include <vector>

namespace morvik {

// The one interface to a school's teachers. Every operation answers at once with its value or a failure;
// changes need `teacherManage`.
class TeacherRepository {
public:
    virtual ~TeacherRepository() = default;

    // The first 20 teachers of the school with the archived flag asked for that match the search.
    virtual FailureOr<std::vector<Teacher>> getTeachers(const TeacherQueryParams& params) = 0;
    // GenericFailure "Teacher not found" when there is none the caller may see.
    virtual FailureOr<Teacher> getTeacherById(const QString& id) = 0;
    // The teacher given with the id it was stored under.
    virtual FailureOr<Teacher> createTeacher(const Teacher& teacher) = 0;
    // The teacher given; its id names the teacher to change.
    virtual FailureOr<Teacher> updateTeacher(const Teacher& teacher) = 0;
    virtual FailureOr<void> archiveTeacher(const QString& id) = 0;
    virtual FailureOr<void> restoreTeacher(const QString& id) = 0;
    virtual FailureOr<void> deleteTeacher(const QString& id) = 0;
    virtual FailureOr<void> bulkArchive(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkRestore(const QStringList& ids) = 0;
    virtual FailureOr<void> bulkDelete(const QStringList& ids) = 0;
};

// The failure of a teacher that is missing or not the caller's to see.
Failure teacherNotFound();

} // namespace morvik
