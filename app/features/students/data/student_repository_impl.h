#pragma once

#include "app/features/students/domain/student_access.h"
#include "app/features/students/domain/student_repository.h"
#include "app/core/registers/cloud_register.h"

#include <optional>

namespace morvik {

// Students in the collection `students` of the document database. Writes need `studentManage` of the
// signed-in user; a student taken by id must belong to the school in effect; a parent reads only the
// students linked to their parent record and a student user only their own record, each read by id.
class StudentRepositoryImpl final : public StudentRepository {
public:
    StudentRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

    FailureOr<std::vector<Student>> getStudents(const StudentQueryParams& params) override;
    FailureOr<Student> getStudentById(const QString& id) override;
    FailureOr<Student> createStudent(const Student& student) override;
    FailureOr<Student> updateStudent(const Student& student) override;
    FailureOr<void> archiveStudent(const QString& id) override;
    FailureOr<void> restoreStudent(const QString& id) override;
    FailureOr<void> deleteStudent(const QString& id) override;
    FailureOr<void> bulkArchive(const QStringList& ids) override;
    FailureOr<void> bulkRestore(const QStringList& ids) override;
    FailureOr<void> bulkDelete(const QStringList& ids) override;

private:
    // Whether a document the caller may not read fails the read or reads as missing.
    enum class Unreadable { asFailure, asMissing };

    // The stored student, or none when there is no document.
    FailureOr<std::optional<Student>> readStudent(const QString& id,
                                                  Unreadable unreadable = Unreadable::asFailure) const;
    // The ids a parent or student user may read, or none when the user reads school-wide.
    FailureOr<std::optional<QStringList>> ownStudentIds() const;
    FailureOr<std::vector<Student>> ownStudents(const QStringList& ids, const StudentQueryParams& params) const;

    CloudRegister<Student> students_;
};

} // namespace morvik
