/*
 * Wraps each repository call to the real register in a lambda, which answerRead or answerWrite
 * receives together with the method's name and the ids concerned. Queries go through answerRead,
 * changes through answerWrite. The register is built over the same documents_ that seed writes to.
 */
#include "support/teacher_register_fake.h"

#include "app/features/teachers/data/teacher_dto.h"
#include "app/features/teachers/data/teacher_collections.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik::testing {

TeacherRegisterFake::TeacherRegisterFake(std::optional<AppUser> user)
    : TeacherRegisterFake(DocumentDatabase(std::make_shared<MemoryDocumentDatabase>()), std::move(user)) {}

// Members are initialised in their declared order: register_ comes last because it is built from
// documents_ and access_. It takes the member documents_, as the parameter has been moved from by
// then.
TeacherRegisterFake::TeacherRegisterFake(DocumentDatabase documents, std::optional<AppUser> user)
    : documents_(std::move(documents)), access_(std::move(user)), register_(documents_, access_.sources()) {}

// Writes straight to the collection, past both the register and the failure switch. A failed
// ASSERT_TRUE leaves only this function: the test is marked failed, but the caller runs on.
void TeacherRegisterFake::seed(const Teacher& teacher) {
    ASSERT_TRUE(documents_.collection(collections::teachers).doc(teacher.id).set(teacherToDocument(teacher)));
}

FailureOr<std::vector<Teacher>> TeacherRegisterFake::getTeachers(const TeacherQueryParams& params) {
    // Recorded before the answer, so a question that ends in failure is kept too.
    asked.push_back(params);
    return answerRead(QStringLiteral("getTeachers"), {}, [&] { return register_.getTeachers(params); });
}

FailureOr<Teacher> TeacherRegisterFake::getTeacherById(const QString& id) {
    return answerRead(QStringLiteral("getTeacherById"), {id}, [&] { return register_.getTeacherById(id); });
}

FailureOr<Teacher> TeacherRegisterFake::createTeacher(const Teacher& teacher) {
    return answerWrite(QStringLiteral("createTeacher"), {teacher.id}, [&] { return register_.createTeacher(teacher); });
}

FailureOr<Teacher> TeacherRegisterFake::updateTeacher(const Teacher& teacher) {
    return answerWrite(QStringLiteral("updateTeacher"), {teacher.id}, [&] { return register_.updateTeacher(teacher); });
}

FailureOr<void> TeacherRegisterFake::archiveTeacher(const QString& id) {
    return answerWrite(QStringLiteral("archiveTeacher"), {id}, [&] { return register_.archiveTeacher(id); });
}

FailureOr<void> TeacherRegisterFake::restoreTeacher(const QString& id) {
    return answerWrite(QStringLiteral("restoreTeacher"), {id}, [&] { return register_.restoreTeacher(id); });
}

FailureOr<void> TeacherRegisterFake::deleteTeacher(const QString& id) {
    return answerWrite(QStringLiteral("deleteTeacher"), {id}, [&] { return register_.deleteTeacher(id); });
}

// The whole list goes along as the ids of one call, not one call per id.
FailureOr<void> TeacherRegisterFake::bulkArchive(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkArchive"), ids, [&] { return register_.bulkArchive(ids); });
}

FailureOr<void> TeacherRegisterFake::bulkRestore(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkRestore"), ids, [&] { return register_.bulkRestore(ids); });
}

FailureOr<void> TeacherRegisterFake::bulkDelete(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkDelete"), ids, [&] { return register_.bulkDelete(ids); });
}

} // namespace morvik::testing
