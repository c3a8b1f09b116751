#pragma once

#include "app/features/students/data/student_repository_impl.h"

#include "support/register_fake_switch.h"

#include <memory>
#include <vector>

namespace morvik::testing {

// The student register as the application has it, over a document database (an in-memory one without
// access rules of its own unless given one), with a failure switch and a call log; the list questions
// are kept as asked.
class StudentRegisterFake final : public StudentRepository, public RegisterFakeSwitch {
public:
    // Over a database of its own, for `user`.
    explicit StudentRegisterFake(std::optional<AppUser> user = RegisterFakeAccess::schoolAdmin());
    // Over `documents` (a test's signed-in container's, say), for `user`.
    StudentRegisterFake(DocumentDatabase documents, std::optional<AppUser> user);

    // Stores `student` under its id, as the register stores it.
    void seed(const Student& student);
    void seed(const std::vector<Student>& students);
    // Removes every stored student.
    void clear();
    // The stored students in id order, read past the register.
    std::vector<Student> stored() const;

    RegisterFakeAccess& access() { return access_; }
    const DocumentDatabase& documents() const { return documents_; }

    std::vector<StudentQueryParams> asked;
    std::optional<StudentQueryParams> lastAsked() const {
        return asked.empty() ? std::nullopt : std::optional(asked.back());
    }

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
    DocumentDatabase documents_;
    RegisterFakeAccess access_;
    StudentRepositoryImpl register_;
};

} // namespace morvik::testing
