/*
 * Runs the student repository against a memory and an SQLite backend, under the access rules of
 * whoever is signed in. Tests put documents in place through the service, act through the
 * repository and then look at the raw documents, so a write is not judged by the repository's own
 * answer alone. The first tests cover fields, times, list filters and batches. The later ones sign
 * in other roles and check what they can reach, where a student out of reach is reported as not
 * found.
 */
#include "app/features/students/data/student_repository_impl.h"

#include "app/features/students/data/student_dto.h"
#include "student_fixtures.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::BackendKind;
using testing::localTime;
using testing::registerUser;
using testing::sampleStudent;

// A fixed clock for the backend, 1,700,000,000 seconds after the epoch, so that times set by the
// server can be compared exactly.
const Timestamp serverTime = Timestamp::fromMicrosSinceEpoch(1'700'000'000'000'000);

// The student repository for whoever the test signs in, over either backend under the application's
// access rules.
class StudentRepositoryCloud : public testing::RegisterCloudFixture<StudentRepositoryImpl> {
protected:
    StudentRepositoryCloud() : RegisterCloudFixture(serverTime) {}

    // Writes past the repository, so the access rules tested here do not limit the setup. The
    // creation time is set on top of the converted document, so a later check can tell whether a
    // write kept it.
    void store(const Student& student) {
        DocumentMap data = studentToDocument(student);
        data.set("createdAt", serverTime);
        ASSERT_TRUE(service().collection("students").doc(student.id).set(data));
    }

    // Gives an empty map for a missing document, so a following comparison fails instead of
    // reading a document that is not there.
    DocumentMap stored(const QString& id) const {
        auto snapshot = service().collection("students").doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    QStringList storedIds() const {
        auto all = service().collection("students").get();
        EXPECT_TRUE(all);
        // Qualified because the static idsOf of this class would otherwise hide the helper for raw
        // documents.
        return all ? testing::idsOf(*all) : QStringList();
    }

    // Turns a failure into a one-entry list holding its message, so a failed comparison prints the
    // reason. The ids are sorted, which frees the tests from the order of the database; a test
    // about order has to look at the page itself.
    static QStringList idsOf(const FailureOr<std::vector<Student>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Student& s : *list)
            ids << s.id;
        ids.sort();
        return ids;
    }

    // The smallest query for a school's list: the other parameters keep their defaults, which
    // leave out archived students.
    StudentQueryParams schoolA() const {
        StudentQueryParams params;
        params.schoolId = QStringLiteral("school-a");
        return params;
    }
};

TEST_P(StudentRepositoryCloud, ACreatedStudentGetsTheNewIdAndServerTimes) {
    Student student = sampleStudent("");
    // Every part of the time differs from zero, down to 10 milliseconds and 11 microseconds, so a
    // loss of precision on the way to the document and back would show.
    student.dateOfBirth = PreciseDateTime(localTime(2014, 5, 6, 7, 8, 9, 10), 11);
    student.createdAt = PreciseDateTime(localTime(2026, 1, 1));
    const auto created = repository_->createStudent(student);
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_FALSE(created->id.isEmpty());
    // The caller gets back its own creation time, while the document holds the server's. Whoever
    // needs the stored times has to read the student again.
    EXPECT_EQ(created->createdAt, student.createdAt) << "the server times are not read back";

    const DocumentMap data = stored(created->id);
    EXPECT_EQ(data.value("createdAt"), DocumentValue(serverTime));
    EXPECT_EQ(data.value("updatedAt"), DocumentValue(serverTime));
    EXPECT_EQ(data.value("dateOfBirth"), DocumentValue(Timestamp::fromDateTime(student.dateOfBirth.dateTime, 11)));
    // The id is the name of the document and is not repeated among its fields.
    EXPECT_FALSE(data.contains("id"));

    const auto read = repository_->getStudentById(created->id);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(read->dateOfBirth, student.dateOfBirth) << "to the microsecond";
    EXPECT_EQ(read->firstName, "Asha");
}

TEST_P(StudentRepositoryCloud, ACreateWithoutASchoolIsRefused) {
    const auto created = repository_->createStudent(sampleStudent("", ""));
    ASSERT_FALSE(created);
    EXPECT_EQ(created.failure(), ServerFailure("No school in effect"));
    // The refusal comes before any write, so no half-made document is left.
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(StudentRepositoryCloud, AnUpdateWritesEveryFieldWithNullsAndNeedsTheDocument) {
    Student student = sampleStudent("st-1");
    store(student);
    student.firstName = QStringLiteral("Ashwini");
    // An update writes the whole student, so the unset time replaces the stored one with null.
    // Callers therefore have to pass a fully loaded student, or they wipe what they left out.
    student.createdAt.reset();
    const auto updated = repository_->updateStudent(student);
    ASSERT_TRUE(updated) << updated.failure().message.toStdString();
    // The answer is the student as passed in. The new update time is in the document only.
    EXPECT_EQ(*updated, student);
    const DocumentMap data = stored("st-1");
    EXPECT_EQ(data.value("firstName"), DocumentValue("Ashwini"));
    EXPECT_TRUE(data.contains("createdAt"));
    EXPECT_TRUE(data.value("createdAt").isNull());
    EXPECT_TRUE(data.value("rollNumber").isNull());
    EXPECT_EQ(data.value("updatedAt"), DocumentValue(serverTime));

    const auto missing = repository_->updateStudent(sampleStudent("ghost"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    // Updating a missing document gives a server failure from the database, unlike a read by id,
    // which gives the generic "Student not found".
    EXPECT_TRUE(missing.failure().message.startsWith("not-found")) << missing.failure().message.toStdString();
}

TEST_P(StudentRepositoryCloud, ListsFilterInTheDatabaseAndSearchSortAndCutInMemory) {
    for (int n = 1; n <= 25; ++n) {
        Student s = sampleStudent(QStringLiteral("st-%1").arg(n, 2, 10, QChar(u'0')));
        // Not padded here, unlike in the id, so that the order as text differs from the order as
        // numbers.
        s.rollNumber = QString::number(n);
        store(s);
    }
    Student otherClass = sampleStudent("st-other");
    otherClass.classId = QStringLiteral("class-6");
    store(otherClass);
    // In the wanted class but in another school, while st-other is in the school but in another
    // class. One filter alone would let one of them through.
    store(sampleStudent("st-b", "school-b"));

    StudentQueryParams params = schoolA();
    params.classId = QStringLiteral("class-5");
    params.sortBy = QStringLiteral("rollNumber");
    const auto page = repository_->getStudents(params);
    ASSERT_TRUE(page) << page.failure().message.toStdString();
    // 25 students pass both filters, and the default limit cuts them to 20.
    ASSERT_EQ(page->size(), 20u);
    EXPECT_EQ(page->front().rollNumber, "1");
    // Sorted as text, "1" is followed by "10" and "11", and "2" comes only after "19".
    EXPECT_EQ((*page)[1].rollNumber, "10") << "roll numbers compare as text";

    // Admission numbers contain the student's id, so this finds st-20 to st-25. The one for st-02
    // reads "st-02" and does not contain "st-2".
    params.searchQuery = QStringLiteral("ADM-ST-2");
    EXPECT_EQ(idsOf(repository_->getStudents(params)),
              QStringList({"st-20", "st-21", "st-22", "st-23", "st-24", "st-25"}));
}

TEST_P(StudentRepositoryCloud, NotArchivedListsNoDocumentWithoutTheKey) {
    store(sampleStudent("st-1"));
    DocumentMap withoutFlag = studentToDocument(sampleStudent("st-2"));
    // A query for archived equal to false does not find a document that lacks the field, while a
    // read by id fills in false. Any writer of student documents therefore has to set the flag, or
    // the student is missing from the lists.
    withoutFlag.remove("archived");
    ASSERT_TRUE(service().collection("students").doc("st-2").set(withoutFlag));

    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList({"st-1"}));
    const auto byId = repository_->getStudentById("st-2");
    ASSERT_TRUE(byId);
    EXPECT_FALSE(byId->archived) << "the reader's default";
}

TEST_P(StudentRepositoryCloud, OneUnreadableDocumentFailsTheWholeList) {
    store(sampleStudent("st-1"));
    DocumentMap broken = studentToDocument(sampleStudent("st-2"));
    // A number where a text belongs. The list reports this one document instead of leaving it out,
    // so st-1 is not returned either.
    broken.set("firstName", 7);
    ASSERT_TRUE(service().collection("students").doc("st-2").set(broken));
    const auto list = repository_->getStudents(schoolA());
    ASSERT_FALSE(list);
    EXPECT_EQ(list.failure(), ServerFailure("\"firstName\" is not a text"));
}

TEST_P(StudentRepositoryCloud, AMissingStudentIsNotFound) {
    const auto read = repository_->getStudentById("ghost");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure(), GenericFailure("Student not found"));
}

TEST_P(StudentRepositoryCloud, ABulkBatchWithADeletedStudentChangesNone) {
    for (const char* id : {"st-1", "st-2", "st-3"}) {
        Student s = sampleStudent(id);
        // Stored as archived, so that a restore that went through would be visible in the flag.
        s.archived = true;
        store(s);
    }
    // Removed behind the repository's back, as when somebody else deletes a student that is still
    // selected.
    ASSERT_TRUE(service().collection("students").doc("st-2").remove());

    const auto restored = repository_->bulkRestore({"st-1", "st-2", "st-3"});
    ASSERT_FALSE(restored);
    EXPECT_EQ(restored.failure().kind, Failure::Kind::server);
    // st-1 stands before the missing student in the batch. Were the students written one by one,
    // it would already be restored here.
    for (const char* id : {"st-1", "st-3"})
        EXPECT_EQ(stored(id).value("archived"), DocumentValue(true)) << id;

    // The same call without the missing student succeeds, so it was st-2 that stopped the batch.
    ASSERT_TRUE(repository_->bulkRestore({"st-1", "st-3"}));
    EXPECT_EQ(stored("st-1").value("archived"), DocumentValue(false));
    EXPECT_EQ(stored("st-3").value("updatedAt"), DocumentValue(serverTime));
    // An empty batch counts as a success.
    ASSERT_TRUE(repository_->bulkArchive({}));
    ASSERT_TRUE(repository_->bulkDelete({"st-1", "st-3"}));
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(StudentRepositoryCloud, SingleWritesChangeOnlyWhatTheyName) {
    store(sampleStudent("st-1"));
    ASSERT_TRUE(repository_->archiveStudent("st-1"));
    DocumentMap data = stored("st-1");
    EXPECT_EQ(data.value("archived"), DocumentValue(true));
    // Archiving writes single fields and leaves the creation time alone, whereas a full update
    // would overwrite it.
    EXPECT_EQ(data.value("createdAt"), DocumentValue(serverTime));
    ASSERT_TRUE(repository_->restoreStudent("st-1"));
    EXPECT_EQ(stored("st-1").value("archived"), DocumentValue(false));
    // Archiving a student who does not exist fails and does not create a document holding only the
    // flag.
    EXPECT_FALSE(repository_->archiveStudent("ghost"));
    ASSERT_TRUE(repository_->deleteStudent("st-1"));
    EXPECT_TRUE(storedIds().isEmpty());
}

TEST_P(StudentRepositoryCloud, AUserWithoutStudentManageChangesNothing) {
    store(sampleStudent("st-1"));
    // The student is stored first and the teacher signs in afterwards, so the document is there to
    // be changed.
    signIn(registerUser(UserRole::teacher, "teacher-a"));
    const Failure denied = ServerFailure("Permission denied: studentManage");
    Student changed = sampleStudent("st-1");
    changed.firstName = QStringLiteral("X");
    // The same failure is expected of all six writes, so the permission is checked alike for
    // single students and for batches.
    EXPECT_EQ(repository_->createStudent(sampleStudent("")).failure(), denied);
    EXPECT_EQ(repository_->updateStudent(changed).failure(), denied);
    EXPECT_EQ(repository_->archiveStudent("st-1").failure(), denied);
    EXPECT_EQ(repository_->deleteStudent("st-1").failure(), denied);
    EXPECT_EQ(repository_->bulkArchive({"st-1"}).failure(), denied);
    EXPECT_EQ(repository_->bulkDelete({"st-1"}).failure(), denied);
    // Looks at the documents themselves, to show that the refused calls had no effect.
    EXPECT_EQ(storedIds(), QStringList({"st-1"}));
    EXPECT_EQ(stored("st-1").value("firstName"), DocumentValue("Asha"));
    EXPECT_EQ(stored("st-1").value("archived"), DocumentValue(false));

    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList({"st-1"})) << "teachers read school-wide";
    // With nobody signed in the answer is the same refusal, not an error of its own.
    signIn(std::nullopt);
    EXPECT_EQ(repository_->deleteStudent("st-1").failure(), denied);
}

TEST_P(StudentRepositoryCloud, ASuperAdministratorPreviewingASchoolSeesOnlyItsStudents) {
    store(sampleStudent("st-a"));
    store(sampleStudent("st-b", "school-b"));
    // The role has no school of its own; the second argument sets the one being previewed, and
    // that limits what is in reach.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-a"));

    EXPECT_TRUE(repository_->getStudentById("st-a"));
    // A student of another school is reported as not found and not as forbidden, so the answer
    // does not tell that the record exists.
    EXPECT_EQ(repository_->getStudentById("st-b").failure(), GenericFailure("Student not found"));
    EXPECT_EQ(repository_->archiveStudent("st-b").failure(), GenericFailure("Student not found"));
    // One student out of reach stops the whole batch: st-a is within the preview and is kept all
    // the same.
    EXPECT_EQ(repository_->bulkDelete({"st-a", "st-b"}).failure(), GenericFailure("Student not found"));
    EXPECT_EQ(storedIds(), QStringList({"st-a", "st-b"})) << "nothing was deleted";
    EXPECT_EQ(stored("st-b").value("archived"), DocumentValue(false));

    // The same user without a preview reads st-b, so the limit came from the preview and not from
    // the role.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt));
    EXPECT_TRUE(repository_->getStudentById("st-b")) << "without a preview every school is in reach";
}

TEST_P(StudentRepositoryCloud, AParentReadsOnlyTheLinkedStudents) {
    for (const char* id : {"child-1", "child-2", "schoolmate"})
        store(sampleStudent(id));
    store(sampleStudent("child-b", "school-b"));
    // The links name two students of the parent's school, one of another school and one with no
    // document. The list gives the first two and skips the others without failing.
    ASSERT_TRUE(service()
                    .collection("parents")
                    .doc("parent-1")
                    .set({{"schoolId", "school-a"},
                          {"linkedStudentIds", DocumentList{"child-1", "child-2", "child-b", "gone"}}}));
    signIn(registerUser(UserRole::parent, "parent-1"));

    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList({"child-1", "child-2"}));
    StudentQueryParams search = schoolA();
    // Only child-2 has this admission number, so the search narrows the linked students just as it
    // narrows a full list.
    search.searchQuery = QStringLiteral("adm-child-2");
    EXPECT_EQ(idsOf(repository_->getStudents(search)), QStringList({"child-2"})) << "the list rules still apply";
    EXPECT_TRUE(repository_->getStudentById("child-1"));
    EXPECT_EQ(repository_->getStudentById("schoolmate").failure(), GenericFailure("Student not found"));
    EXPECT_EQ(repository_->getStudentById("child-b").failure(), GenericFailure("Student not found"));

    // Queries the students directly as the parent. The rules refuse the query over the school, so
    // the repository cannot serve a parent by listing the school and filtering afterwards.
    const DocumentDatabase asParent(backend_, CallerIdentity{"parent-1", "parent", "school-a"});
    const auto query = asParent.collection("students").whereEqualTo("schoolId", "school-a").get();
    ASSERT_FALSE(query);
    EXPECT_EQ(query.error().code(), errorCodes::permissionDenied);

    // A parent without a document in parents has no links, which gives an empty list and not a
    // failure.
    signIn(registerUser(UserRole::parent, "parent-without-record"));
    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList());
}

TEST_P(StudentRepositoryCloud, AStudentUserReadsOnlyTheOwnRecord) {
    store(sampleStudent("pupil-1"));
    store(sampleStudent("pupil-2"));
    // The user's id is also the id of the student document, and that is how the own record is
    // found.
    signIn(registerUser(UserRole::student, "pupil-1"));
    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList({"pupil-1"}));
    EXPECT_TRUE(repository_->getStudentById("pupil-1"));
    EXPECT_EQ(repository_->getStudentById("pupil-2").failure(), GenericFailure("Student not found"));

    // A student user with no document gets an empty list, while a read by id of a missing student
    // is a failure.
    signIn(registerUser(UserRole::student, "pupil-9"));
    EXPECT_EQ(idsOf(repository_->getStudents(schoolA())), QStringList()) << "no record, nothing";
    // The same id signed in under another school. The query names no school, so the empty result
    // comes from the limit on access and not from the filter.
    signIn(registerUser(UserRole::student, "pupil-1", QStringLiteral("school-b")));
    EXPECT_EQ(idsOf(repository_->getStudents(StudentQueryParams{})), QStringList())
        << "the own record of another school is unreadable";
}

// Runs each test once for each backend, so both have to behave alike. The last argument puts the
// backend's name into the test's name, where GoogleTest would otherwise show an index.
INSTANTIATE_TEST_SUITE_P(Backends, StudentRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
