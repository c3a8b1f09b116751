#pragma once

#include "app/features/students/domain/student_access.h"
#include "app/features/students/domain/student_repository.h"
#include "morvik/platform/document_database.h"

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
    enum class Write { archive, restore, remove };
    // Whether a document the caller may not read fails the read or reads as missing.
    enum class Unreadable { asFailure, asMissing };

    CollectionReference students() const;
    std::optional<AppUser> currentUser() const;
    std::optional<QString> schoolInEffect() const;

    // The stored student, or none when there is no document.
    FailureOr<std::optional<Student>> readStudent(const QString& id,
                                                  Unreadable unreadable = Unreadable::asFailure) const;
    // The ids a parent or student user may read, or none when the user reads school-wide.
    FailureOr<std::optional<QStringList>> ownStudentIds() const;
    FailureOr<std::vector<Student>> ownStudents(const QStringList& ids, const StudentQueryParams& params) const;
    // The permission, and every stored one of the ids in the school in effect.
    FailureOr<void> mayChange(const QStringList& ids) const;
    FailureOr<void> write(const QStringList& ids, Write kind);

    DocumentDatabase database_;
    RegisterAccessSources access_;
};

} // namespace morvik
