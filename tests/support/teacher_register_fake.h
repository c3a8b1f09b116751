#pragma once

#include "app/features/teachers/data/teacher_repository_impl.h"

#include "support/register_fake_switch.h"

#include <vector>

namespace morvik::testing {

// The teacher register as the application has it, over a document database (an in-memory one without
// access rules of its own unless given one), with a failure switch and a call log; the list questions
// are kept as asked.
class TeacherRegisterFake final : public TeacherRepository, public RegisterFakeSwitch {
public:
    // Over a database of its own, for `user`.
    explicit TeacherRegisterFake(std::optional<AppUser> user = RegisterFakeAccess::schoolAdmin());
    // Over `documents`, for `user`.
    TeacherRegisterFake(DocumentDatabase documents, std::optional<AppUser> user);

    // Stores `teacher` under its id, as the register stores it.
    void seed(const Teacher& teacher);

    RegisterFakeAccess& access() { return access_; }

    std::vector<TeacherQueryParams> asked;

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

private:
    DocumentDatabase documents_;
    RegisterFakeAccess access_;
    TeacherRepositoryImpl register_;
};

} // namespace morvik::testing
