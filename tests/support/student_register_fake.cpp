/*
 * Runs a student register over a document database that the test can also fill, empty and read
 * directly. Each register method passes its own name, the ids concerned and a call to the same
 * method of `register_` to `answerRead` or `answerWrite`. Seeding, clearing and `stored` skip that
 * path and use the students collection itself, so they arrange or check data without going through
 * the register.
 */
#include "support/student_register_fake.h"

#include "app/features/students/data/student_dto.h"
#include "app/features/students/data/student_collections.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

namespace morvik::testing {

StudentRegisterFake::StudentRegisterFake(std::optional<AppUser> user)
    : StudentRegisterFake(DocumentDatabase(std::make_shared<MemoryDocumentDatabase>()), std::move(user)) {}

// `register_` is built from the members, not from the moved-from parameters, so `documents_` and
// `access_` must be declared before it.
StudentRegisterFake::StudentRegisterFake(DocumentDatabase documents, std::optional<AppUser> user)
    : documents_(std::move(documents)), access_(std::move(user)), register_(documents_, access_.sources()) {}

void StudentRegisterFake::seed(const Student& student) {
    ASSERT_TRUE(documents_.collection(collections::students).doc(student.id).set(studentToDocument(student)));
}

void StudentRegisterFake::seed(const std::vector<Student>& students) {
    // A failed assertion leaves only the inner `seed`, so the remaining students are still stored.
    for (const Student& student : students)
        seed(student);
}

void StudentRegisterFake::clear() {
    auto all = documents_.collection(collections::students).get();
    ASSERT_TRUE(all);
    // The first removal that fails ends the loop and leaves the later students in place.
    for (const DocumentSnapshot& student : *all)
        ASSERT_TRUE(student.reference().remove());
}

std::vector<Student> StudentRegisterFake::stored() const {
    std::vector<Student> students;
    auto all = documents_.collection(collections::students).orderByDocumentId().get();
    // EXPECT, because ASSERT cannot be used in a function that returns a value. A failed read
    // gives an empty list, and an unreadable document is left out: three documents with one
    // unreadable give two students and a test failure.
    EXPECT_TRUE(all);
    if (!all) return students;
    for (const DocumentSnapshot& document : *all) {
        auto student = studentFromDocument(document);
        EXPECT_TRUE(student);
        if (student) students.push_back(std::move(*student));
    }
    return students;
}

FailureOr<std::vector<Student>> StudentRegisterFake::getStudents(const StudentQueryParams& params) {
    // Recorded before the answer is made, so a query counts as asked whatever comes back.
    asked.push_back(params);
    // The lambda holds `params` by reference and must run before this method returns; the same
    // goes for the methods below.
    return answerRead(QStringLiteral("getStudents"), {}, [&] { return register_.getStudents(params); });
}

FailureOr<Student> StudentRegisterFake::getStudentById(const QString& id) {
    return answerRead(QStringLiteral("getStudentById"), {id}, [&] { return register_.getStudentById(id); });
}

FailureOr<Student> StudentRegisterFake::createStudent(const Student& student) {
    return answerWrite(QStringLiteral("createStudent"), {student.id}, [&] { return register_.createStudent(student); });
}

FailureOr<Student> StudentRegisterFake::updateStudent(const Student& student) {
    return answerWrite(QStringLiteral("updateStudent"), {student.id}, [&] { return register_.updateStudent(student); });
}

FailureOr<void> StudentRegisterFake::archiveStudent(const QString& id) {
    return answerWrite(QStringLiteral("archiveStudent"), {id}, [&] { return register_.archiveStudent(id); });
}

FailureOr<void> StudentRegisterFake::restoreStudent(const QString& id) {
    return answerWrite(QStringLiteral("restoreStudent"), {id}, [&] { return register_.restoreStudent(id); });
}

FailureOr<void> StudentRegisterFake::deleteStudent(const QString& id) {
    return answerWrite(QStringLiteral("deleteStudent"), {id}, [&] { return register_.deleteStudent(id); });
}

FailureOr<void> StudentRegisterFake::bulkArchive(const QStringList& ids) {
    // The whole list goes through as one write: ids a and b make one call, not two.
    return answerWrite(QStringLiteral("bulkArchive"), ids, [&] { return register_.bulkArchive(ids); });
}

FailureOr<void> StudentRegisterFake::bulkRestore(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkRestore"), ids, [&] { return register_.bulkRestore(ids); });
}

FailureOr<void> StudentRegisterFake::bulkDelete(const QStringList& ids) {
    return answerWrite(QStringLiteral("bulkDelete"), ids, [&] { return register_.bulkDelete(ids); });
}

} // namespace morvik::testing
