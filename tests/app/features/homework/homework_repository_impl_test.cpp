/*
 * Tests the homework repository against an in-memory document database and a folder-based file
 * storage, with the application's access rules switched on. The shared fixture signs a user in,
 * which builds a repository for that caller, while a second handle with the service identity
 * prepares documents and inspects what was stored. The tests cover creating, updating, deleting
 * and listing homeworks, then marking and grading submissions, then uploads. Users can change
 * within a test while the stored data stays, so a later user meets what an earlier one wrote.
 */
#include "app/features/homework/data/homework_repository_impl.h"

#include "app/shell/tenant_access_rule_table.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/session/user_role.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/core/session/core_collections.h"
#include "app/features/homework/data/homework_collections.h"

#include "document_database/memory_document_database.h"
#include "document_database/tenant_access_rules.h"
#include "homework_fixtures.h"
#include "storage/folder_file_storage.h"
#include "support/scoped_time_zone.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QUrl>

namespace morvik {
namespace {

using testing::sampleHomework;

const QString homeworkCloudSchool = QStringLiteral("school-a");
// Built at program start, before a fixture sets its zone, so this noon belongs to the zone the
// process started in. Tests should compare against this value and not against a written-out clock
// time.
const Timestamp homeworkServerTime = Timestamp::fromDateTime(QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::LocalTime));

// The school defaults to the one under test, so callers normally give only a role and a uid.
AppUser homeworkUser(UserRole role, const QString& uid, const QString& school = homeworkCloudSchool) {
    return AppUser{.uid = uid, .role = role, .schoolId = school};
}

// The cloud repository over a memory database under the application's access rules (which look up a
// parent's linked students), with a fixed server time, and a folder file storage; a teacher of school A
// is signed in at first.
class HomeworkCloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rules go in before anything is stored, so the tests run with them in force from the
        // start. The parent document that follows links parent-1 to student-1 alone, which the
        // parent cases below depend on.
        backend->setAccessRules(tenantAccessRulesFor(backend, tenantAccessRuleTable()));
        ASSERT_TRUE(service.collection(collections::parents)
                        .doc("parent-1")
                        .set({{"schoolId", homeworkCloudSchool}, {"linkedStudentIds", DocumentList{"student-1"}}}));
        signIn(homeworkUser(UserRole::teacher, "teacher-1"));
    }

    // Call this to change users instead of assigning the user field. The database handle carries
    // the caller's identity from when it was built, so a new user needs a new handle and a new
    // repository. The backend is shared, so stored documents remain. Passing no user gives an
    // empty identity, which stands for being signed out.
    void signIn(std::optional<AppUser> next) {
        user = std::move(next);
        const CallerIdentity caller =
            user ? CallerIdentity{user->uid, userRoleString(user->role), user->schoolId.value_or(QString())}
                 : CallerIdentity{};
        // The first source reads the user field at the time it is called, so it captures the
        // fixture and must not outlive it.
        repository = std::make_unique<HomeworkRepositoryImpl>(
            DocumentDatabase(backend, caller), &storage,
            RegisterAccessSources{[this] { return user; }, [] { return std::optional<QString>(homeworkCloudSchool); }});
    }

    // Has no id and no markedAt, as for a student's first marking, so the tests can see what the
    // repository fills in for both.
    HomeworkSubmission marking(const QString& studentId, const QString& status = QStringLiteral("completed")) {
        HomeworkSubmission submission;
        submission.schoolId = homeworkCloudSchool;
        submission.homeworkId = QStringLiteral("hw-1");
        submission.studentId = studentId;
        submission.status = status;
        submission.studentRemarks = QStringLiteral("Done");
        submission.studentAttachments = {QStringLiteral("file:///answer.pdf")};
        return submission;
    }

    // Reads with the service identity, so the result shows what is stored and not what the
    // signed-in user may see.
    DocumentMap storedSubmission(const QString& id) {
        return service.collection(collections::homeworkSubmissions).doc(id).get().value().data();
    }

    // The order of these members matters, since they are built from top to bottom and destroyed in
    // reverse. The zone comes first to cover the rest, the folder must exist before the storage
    // takes paths from it, and the backend before the service handle. The repository comes last
    // because it holds a pointer to the storage and a callback into this fixture, so it has to go
    // first.
    testing::ScopedTimeZone zone{"Asia/Kolkata"};
    testing::TemporaryFolder folder;
    // The function passed in supplies the server time, which lets tests compare server-set fields
    // exactly.
    std::shared_ptr<MemoryDocumentDatabase> backend =
        std::make_shared<MemoryDocumentDatabase>([] { return homeworkServerTime; });
    DocumentDatabase service{backend, serviceCallerIdentity()};
    FolderFileStorage storage{folder.filePath("storage"), folder.filePath("storage-metadata")};
    std::optional<AppUser> user;
    std::unique_ptr<HomeworkRepositoryImpl> repository;
};

// Follows one homework from creation through listing to an update, and ends with an update of a
// homework that does not exist.
TEST_F(HomeworkCloudTest, CreateAndUpdateWriteTheirDocumentsAndReadBackToTheRecord) {
    const auto created = repository->createHomework(sampleHomework("given-id"));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    EXPECT_NE(created->id, "given-id") << "the database chooses the id";
    Homework expected = sampleHomework(created->id);
    EXPECT_EQ(*created, expected) << "the caller's createdAt is returned";

    const DocumentMap data = service.collection(collections::homeworks).doc(created->id).get().value().data();
    EXPECT_FALSE(data.contains("id"));
    // The stored creation time is the server's, although the record returned by the create call
    // keeps the caller's. The two differ until the homework is read again.
    EXPECT_EQ(data.value("createdAt"), DocumentValue(homeworkServerTime));
    EXPECT_EQ(data.value("dueDate"), DocumentValue(Timestamp::fromDateTime(expected.dueDate.dateTime)));
    // The two dates are stored in different forms: dueDate as a timestamp, assignedDate as local
    // text. Code that queries or compares these fields has to take that into account.
    EXPECT_EQ(data.value("assignedDate"), DocumentValue("2024-05-01T10:00:00.000"));

    auto list = repository->getHomeworks({.schoolId = homeworkCloudSchool});
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    ASSERT_EQ(list->size(), 1u);
    // Only createdAt is replaced in the expected record, so any other field changed by storing and
    // reading would show up here.
    expected.createdAt = PreciseDateTime(homeworkServerTime.toDateTime().toLocalTime());
    EXPECT_EQ(list->front(), expected) << "read back with the server's creation time";

    // The change starts from the record as listed, so it has the real id and the server's creation
    // time. Full equality after the update shows that createdAt is kept and not stamped again.
    Homework changed = list->front();
    changed.title = QStringLiteral("Decimals");
    changed.updatedAt = PreciseDateTime(QDateTime(QDate(2024, 6, 2), QTime(8, 0), Qt::LocalTime));
    ASSERT_TRUE(repository->updateHomework(changed));
    EXPECT_EQ(repository->getHomeworks({.schoolId = homeworkCloudSchool}).value().front(), changed);

    // An update does not create a missing homework. The database's not-found reaches the caller as
    // a generic failure with the operation's own prefix in front.
    const auto missing = repository->updateHomework(sampleHomework("no-such-homework"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::generic);
    EXPECT_TRUE(missing.failure().message.startsWith("Failed to update homework: not-found"))
        << missing.failure().message.toStdString();
}

TEST_F(HomeworkCloudTest, ADeleteLeavesItsDeletionLogEntryForTheOtherDesks) {
    const auto created = repository->createHomework(sampleHomework("given-id"));
    ASSERT_TRUE(created);
    ASSERT_TRUE(repository->deleteHomework(created->id));
    EXPECT_FALSE(service.collection(collections::homeworks).doc(created->id).get().value().exists());
    // The entry is looked up by school, collection and homework id, so it can still be found after
    // the homework itself is gone. It names the signed-in user and carries the server's time.
    const auto entry =
        deletionLogEntry(service, homeworkCloudSchool, collections::homeworks, created->id).get().value();
    ASSERT_TRUE(entry.exists());
    EXPECT_EQ(entry.get(deletionLogFields::deletedBy), DocumentValue("teacher-1"));
    EXPECT_EQ(entry.get(deletionLogFields::deletedAt), DocumentValue(homeworkServerTime));
}

TEST_F(HomeworkCloudTest, ListsAreNewestFirstNarrowedByTheGivenFiltersAndFailWholeOnOneBadDocument) {
    // Stores through the service handle and not through createHomework, which would give each
    // homework the same fixed server time and a new id. The order of the list could not be tested
    // that way.
    const auto put = [&](const QString& id, const QString& classId, const QString& subject, int day) {
        Homework homework = sampleHomework(id);
        homework.classId = classId;
        homework.subject = subject;
        homework.createdAt = PreciseDateTime(QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::LocalTime));
        ASSERT_TRUE(service.collection(collections::homeworks).doc(id).set(homeworkToDocument(homework)));
    };
    // The days 1, 9 and 5 are stored out of order, so neither insertion order nor its reverse
    // gives the expected new (9), mid (5), old (1).
    put("old", "class-5", "Mathematics", 1);
    put("new", "class-5", "Science", 9);
    put("mid", "class-6", "Mathematics", 5);
    const auto ids = [](const FailureOr<std::vector<Homework>>& list) {
        QStringList out;
        for (const Homework& homework : list.value())
            out << homework.id;
        return out;
    };
    EXPECT_EQ(ids(repository->getHomeworks({.schoolId = homeworkCloudSchool})), (QStringList{"new", "mid", "old"}));
    EXPECT_EQ(ids(repository->getHomeworks({.schoolId = homeworkCloudSchool, .classId = "class-5"})),
              (QStringList{"new", "old"}));
    // With the class not narrowing the list, the subject alone selects days 5 and 1, again newest
    // first.
    EXPECT_EQ(ids(repository->getHomeworks({.schoolId = homeworkCloudSchool, .classId = "", .subject = "Mathematics"})),
              (QStringList{"mid", "old"}))
        << "an empty class counts as not given";

    // The document has the right schoolId, so the query reaches it, but its title is a number. It
    // has to be stored last, because from here on listing this school fails as a whole instead of
    // returning the three good homeworks.
    ASSERT_TRUE(
        service.collection(collections::homeworks).doc("bad").set({{"schoolId", homeworkCloudSchool}, {"title", 3}}));
    const auto failed = repository->getHomeworks({.schoolId = homeworkCloudSchool});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::generic);
    EXPECT_TRUE(failed.failure().message.startsWith("Failed to get homeworks: "))
        << failed.failure().message.toStdString();
}

// Walks one submission through three steps: the student marks it twice, the teacher grades it, and
// the student tries to mark it again.
TEST_F(HomeworkCloudTest, OneSubmissionPerHomeworkAndStudentWhoseGradeTheStudentSideNeverWipes) {
    signIn(homeworkUser(UserRole::student, "student-1"));
    // Both markings arrive without an id. They land in one document because its id is derived from
    // the homework and the student, so repeating a marking is harmless.
    for (int twice = 0; twice < 2; ++twice) {
        const auto marked = repository->markSubmission(marking("student-1"));
        ASSERT_TRUE(marked) << marked.failure().message.toStdString();
    }
    const QString id = submissionIdOf("hw-1", "student-1");
    auto own = repository->getSubmissions({.schoolId = homeworkCloudSchool, .studentId = "student-1"});
    ASSERT_TRUE(own) << own.failure().message.toStdString();
    ASSERT_EQ(own->size(), 1u) << "two markings, one document";
    EXPECT_EQ(own->front().id, id);
    EXPECT_EQ(storedSubmission(id).value("markedAt"), DocumentValue(homeworkServerTime));

    signIn(homeworkUser(UserRole::teacher, "teacher-1"));
    // The teacher's copy is the record the student just read, so it already has the submission's
    // id.
    HomeworkSubmission graded = own->front();
    graded.status = QStringLiteral("graded");
    graded.grade = QStringLiteral("A");
    graded.teacherRemarks = QStringLiteral("Well done");
    // Changed on purpose to show that grading does not write the student's fields: the stored text
    // stays Done while the grade is saved.
    graded.studentRemarks = QStringLiteral("changed by the teacher's copy");
    ASSERT_TRUE(repository->markSubmission(graded));
    EXPECT_EQ(storedSubmission(id).value("studentRemarks"), DocumentValue("Done")) << "the student's side stays";
    EXPECT_EQ(storedSubmission(id).value("grade"), DocumentValue("A"));

    signIn(homeworkUser(UserRole::student, "student-1"));
    // The student's side sends pending over a graded submission. The repository answers with a
    // failure, and the stored status and grade stay as the teacher left them.
    const auto stale = repository->markSubmission(marking("student-1", "pending"));
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.failure().message, "This homework has already been graded");
    EXPECT_EQ(storedSubmission(id).value("status"), DocumentValue("graded"));
    EXPECT_EQ(storedSubmission(id).value("grade"), DocumentValue("A"));
}

// Who may write a submission: the student marks their own, teachers grade.
struct SubmissionWriteCase {
    const char* name;
    UserRole role;
    const char* uid;
    const char* studentId;
    const char* status;
    bool allowed;
};

// Adds only the parameter interface, because HomeworkCloudTest already derives from
// ::testing::Test and TestWithParam would bring in that base a second time.
class HomeworkSubmissionWrites : public HomeworkCloudTest, public ::testing::WithParamInterface<SubmissionWriteCase> {};

// The student's marking comes first in each case, so a grading case has a submission to work on.
// The user under test signs in afterwards and meets that stored document.
TEST_P(HomeworkSubmissionWrites, FollowTheStudentAndTheTeacher) {
    const SubmissionWriteCase& c = GetParam();
    // A submission to grade.
    signIn(homeworkUser(UserRole::student, "student-1"));
    ASSERT_TRUE(repository->markSubmission(marking("student-1")));
    signIn(homeworkUser(c.role, c.uid));
    HomeworkSubmission submission = marking(c.studentId, c.status);
    // Grading refers to an existing submission by its id, while a marking is sent without one.
    if (QString(c.status) == "graded") submission.id = submissionIdOf("hw-1", c.studentId);
    const auto written = repository->markSubmission(submission);
    EXPECT_EQ(bool(written), c.allowed) << (written ? "written" : written.failure().message.toStdString());
}

// The uid is who acts and the studentId is whose submission it is, so StudentMarksAnother has
// student-2 acting on student-1. In ParentGrades the parent is linked to student-1, so the refusal
// comes from grading itself and not from a missing link. In the unlinked case the child is
// student-9, whom the setup does not link.
INSTANTIATE_TEST_SUITE_P(
    Cases, HomeworkSubmissionWrites,
    ::testing::Values(
        SubmissionWriteCase{"StudentMarksOwn", UserRole::student, "student-1", "student-1", "completed", true},
        SubmissionWriteCase{"StudentMarksAnother", UserRole::student, "student-2", "student-1", "completed", false},
        SubmissionWriteCase{"TeacherMarksForAStudent", UserRole::teacher, "teacher-1", "student-1", "completed", false},
        SubmissionWriteCase{"ParentMarksAnUnlinkedChild", UserRole::parent, "parent-1", "student-9", "completed",
                            false},
        SubmissionWriteCase{"TeacherGrades", UserRole::teacher, "teacher-1", "student-1", "graded", true},
        SubmissionWriteCase{"StudentGradesOwn", UserRole::student, "student-1", "student-1", "graded", false},
        SubmissionWriteCase{"ParentGrades", UserRole::parent, "parent-1", "student-1", "graded", false}),
    [](const ::testing::TestParamInfo<SubmissionWriteCase>& info) { return info.param.name; });

TEST_F(HomeworkCloudTest, HomeworkChangesNeedHomeworkManage) {
    // Create, update and delete are each tried for each role, and the role's name goes into the
    // message, since a failure inside a loop would not otherwise tell which role it was.
    for (UserRole role : {UserRole::student, UserRole::parent, UserRole::accountant}) {
        signIn(homeworkUser(role, "someone"));
        const std::string who = userRoleName(role).toStdString();
        EXPECT_FALSE(repository->createHomework(sampleHomework())) << who;
        EXPECT_FALSE(repository->updateHomework(sampleHomework())) << who;
        EXPECT_FALSE(repository->deleteHomework("hw-1")) << who;
    }
    signIn(std::nullopt);
    EXPECT_FALSE(repository->createHomework(sampleHomework()));
}

TEST_F(HomeworkCloudTest, SubmissionListsFollowTheReadersReach) {
    // Stored with the service identity, because a student may mark only their own submission and
    // both are needed before the readers are compared.
    for (const char* student : {"student-1", "student-2"}) {
        HomeworkSubmission submission = marking(student);
        Json json = submissionToJson(submission);
        json.erase("id");
        ASSERT_TRUE(service.collection(collections::homeworkSubmissions)
                        .doc(submissionIdOf("hw-1", student))
                        .set(documentMapFromJson(json)));
    }
    // Uses EXPECT and a separate check of the list, because ASSERT returns without a value and
    // cannot be used in a lambda that returns one. It also requires the query to succeed, so the
    // empty lists expected below are true answers and not hidden failures.
    const auto students = [&](const SubmissionQuery& query) {
        QStringList out;
        const auto list = repository->getSubmissions(query);
        EXPECT_TRUE(list) << list.failure().message.toStdString();
        if (list)
            for (const HomeworkSubmission& submission : *list)
                out << submission.studentId;
        return out;
    };
    QStringList all = students({.schoolId = homeworkCloudSchool, .homeworkId = "hw-1"});
    // Sorted because this check is about who is in the list and not about its order.
    all.sort();
    EXPECT_EQ(all, (QStringList{"student-1", "student-2"}));
    signIn(homeworkUser(UserRole::student, "student-2"));
    // The same query gave the teacher two submissions and gives student-2 one. The list is
    // narrowed to the reader instead of being refused.
    EXPECT_EQ(students({.schoolId = homeworkCloudSchool, .homeworkId = "hw-1"}), QStringList{"student-2"});
    EXPECT_EQ(students({.schoolId = homeworkCloudSchool, .studentId = "student-1"}), QStringList{}) << "not their own";
    signIn(homeworkUser(UserRole::parent, "parent-1"));
    // The link to student-1 comes from the parent document stored in the setup. Asking for
    // student-2 by id then gives an empty list.
    EXPECT_EQ(students({.schoolId = homeworkCloudSchool, .homeworkId = "hw-1"}), QStringList{"student-1"});
    EXPECT_EQ(students({.schoolId = homeworkCloudSchool, .studentId = "student-2"}), QStringList{});
}

// The two storage paths the screens build.
struct UploadPathCase {
    const char* name;
    const char* path;
};

class HomeworkUploads : public HomeworkCloudTest, public ::testing::WithParamInterface<UploadPathCase> {};

// Both paths are uploaded by the teacher whom the setup signs in. The test opens the returned
// address as a local file, which works because this storage keeps its files in a folder.
TEST_P(HomeworkUploads, PutTheFileAndAnswerWithAnAddressOfItsBytes) {
    const QByteArray bytes("%PDF-1.4 worksheet");
    folder.write("worksheet.pdf", bytes);
    const auto address = repository->uploadFile(GetParam().path, folder.filePath("worksheet.pdf"));
    ASSERT_TRUE(address) << address.failure().message.toStdString();
    QFile stored(QUrl(*address).toLocalFile());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << address->toStdString();
    EXPECT_EQ(stored.readAll(), bytes);
    // The caller gives no content type; it has to be worked out from the .pdf ending.
    EXPECT_EQ(storage.metadata(GetParam().path).value().contentType, "application/pdf");
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HomeworkUploads,
    ::testing::Values(UploadPathCase{"TeacherAttachment", "homework_attachments/school-a/1714550400000_worksheet.pdf"},
                      UploadPathCase{"StudentFile",
                                     "homework_submissions/school-a/student-1/1714550400000_worksheet.pdf"}),
    [](const ::testing::TestParamInfo<UploadPathCase>& info) { return info.param.name; });

TEST_F(HomeworkCloudTest, AnUploadToAPathTheStorageRefusesIsTheUploadsFailure) {
    // The local file does exist, so the failures in the loop can come only from the storage path.
    folder.write("answer.png", QByteArray("png"));
    // The first path has an empty segment between two slashes and the second steps upwards with
    // two dots. Both are refused as invalid-argument.
    for (const char* path : {"homework_submissions//student-1/1_answer.png", "homework_attachments/../escape.png"}) {
        const auto address = repository->uploadFile(path, folder.filePath("answer.png"));
        ASSERT_FALSE(address) << path;
        EXPECT_EQ(address.failure().kind, Failure::Kind::generic);
        EXPECT_TRUE(address.failure().message.startsWith("Failed to upload file: invalid-argument"))
            << address.failure().message.toStdString();
    }
    // The reverse situation: the storage path is well formed, but no local file was written. Only
    // the prefix is checked, as the rest of the message depends on why the file could not be read.
    const auto missing =
        repository->uploadFile("homework_attachments/school-a/1_gone.pdf", folder.filePath("gone.pdf"));
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.failure().message.startsWith("Failed to upload file: "));
}

// The type follows from the name alone, so no repository or file is needed. Upper and lower case
// count the same, as a.PDF shows, and jpg and jpeg share one type.
TEST(HomeworkUploadTypes, FollowTheExtension) {
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.PDF"), "application/pdf");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.jpeg"), "image/jpeg");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.jpg"), "image/jpeg");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.png"), "image/png");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.doc"), "application/msword");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.docx"),
              "application/vnd.openxmlformats-officedocument.wordprocessingml.document");
    EXPECT_EQ(HomeworkRepositoryImpl::contentTypeOf("a.exe"), "");
}

} // namespace
} // namespace morvik
