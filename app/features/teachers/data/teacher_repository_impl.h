#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/features/teachers/domain/teacher_repository.h"

namespace morvik {

// Teachers in the collection `teachers` of the document database, for the school in effect: a list
// holds the school's teachers (those stored with an empty school when none is in effect); another
// school's teacher is refused by the tenant access rules. Writes need `teacherManage`; a bulk write is
// one batch.
class TeacherRepositoryImpl final : public TeacherRepository {
public:
    TeacherRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Teacher>> getTeachers(const TeacherQueryParams& params) override;
    FailureOr<Teacher> getTeacherById(const QString& id) override;
    FailureOr<Teacher> createTeacher(const Teacher& teacher) override;
    FailureOr<Teacher> updateTeacher(const Teacher& teacher) override;
    FailureOr<void> archiveTeacher(const QString& id) override;
    FailureOr<void> restoreTeacher(const QString& id) override;
    FailureOr<void> deleteTeacher(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

    // Whether a teacher is kept by a list's search: its lower-cased full name or employee id contains
    // the lower-cased search text, untrimmed (every teacher without a search text).
    static bool matchesSearch(const Teacher& teacher, const std::optional<QString>& searchQuery);
    // A list holds no more than this many teachers.
    static constexpr std::size_t listCap = 20;

private:
    CloudRegister<Teacher> teachers_;
};

} // namespace morvik
