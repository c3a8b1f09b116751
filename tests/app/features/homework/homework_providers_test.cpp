/*
 * Exercises the homework, submission and children providers over an in-memory database with the
 * access rules in force, for a student, a parent, a teacher or nobody. The environment writes and
 * reads rows directly, past the rules, while the code under test goes through the container's
 * providers and notifiers. The two sides share the database but not the state a provider already
 * holds, so a row changed directly shows up after the entry is invalidated and read again. Several
 * tests use this gap on purpose to put stale or failed state in front of a write. Results are
 * checked both in the provider's state and in the stored rows.
 */
#include "app/features/homework/presentation/homework_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/homework/data/homework_dto.h"
#include "app/features/parents/data/parent_dto.h"
#include "app/features/students/data/student_dto.h"
#include "app/core/session/core_collections.h"
#include "app/features/homework/data/homework_collections.h"
#include "app/features/students/data/student_collections.h"

#include "app/features/students/student_fixtures.h"
#include "homework_fixtures.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <map>

namespace morvik {
namespace {

using testing::sampleHomework;

// Shared by the signed-in users and the records, so that a record is left out for its school just
// where a test gives it another one.
const QString homeworkProviderSchool = QStringLiteral("school-a");

// The real homework, student and parent registers over the container's memory database under the
// application's access rules (no offline stack), for the user the test signs in; the test arranges and
// inspects what is stored past the rules.
class HomeworkProvidersEnvironment : public testing::RuledSignedInContainer {
public:
    explicit HomeworkProvidersEnvironment(std::optional<AppUser> user) : RuledSignedInContainer(std::move(user)) {
        // The override goes in when the container starts, before a test can read a provider that
        // depends on it.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr)});
    }

    void putStudent(const Student& student) {
        // The record's id is the document's name, which is how the tests find the row again.
        // ASSERT_TRUE returns from this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_TRUE(service().collection(collections::students).doc(student.id).set(studentToDocument(student)));
    }
    void putParent(const Parent& parent) {
        DocumentMap data = parentToDocument(parent);
        // The test fills in just the parent's id and links, so the row gets its school here.
        data.set("schoolId", homeworkProviderSchool);
        ASSERT_TRUE(service().collection(collections::parents).doc(parent.id).set(data));
    }
    void removeParent(const QString& id) { ASSERT_TRUE(service().collection(collections::parents).doc(id).remove()); }

    void putHomework(const Homework& homework) {
        ASSERT_TRUE(service().collection(collections::homeworks).doc(homework.id).set(homeworkToDocument(homework)));
    }
    void putSubmission(const HomeworkSubmission& submission) {
        Json json = submissionToJson(submission);
        // The id is the document's name and is taken out of the fields before the row is written.
        json.erase("id");
        ASSERT_TRUE(
            service().collection(collections::homeworkSubmissions).doc(submission.id).set(documentMapFromJson(json)));
    }
    // Gives the row as stored, without going through a provider, so a test can tell a changed list
    // from a changed record.
    DocumentMap storedSubmission(const QString& id) {
        return service().collection(collections::homeworkSubmissions).doc(id).get().value().data();
    }
    // Counts the rows of the whole collection, including ones the reader cannot turn into a
    // submission.
    qsizetype submissionCount() { return service().collection(collections::homeworkSubmissions).get().value().size(); }
};

AppUser homeworkProviderUser(UserRole role, const QString& uid) {
    return AppUser{.uid = uid, .role = role, .schoolId = homeworkProviderSchool};
}

// The day is a day of May 2024 and sets the creation time that newest-first lists are ordered by:
// day 2 comes before day 1. Tests pass an empty id for a homework that is still to be added.
Homework homeworkFor(const QString& id, const QString& classId, const QString& sectionId, int day) {
    Homework homework = sampleHomework(id, homeworkProviderSchool);
    homework.classId = classId;
    homework.sectionId = sectionId;
    homework.createdAt = PreciseDateTime(QDateTime(QDate(2024, 5, day), QTime(9, 0), Qt::LocalTime));
    return homework;
}

// A state without a value gives an empty list, so comparing with a list of ids also shows that the
// read succeeded.
QStringList homeworkListedIds(const AsyncValue<std::vector<Homework>>& state) {
    QStringList ids;
    if (const auto* list = state.valueOrNull())
        for (const Homework& homework : *list)
            ids << homework.id;
    return ids;
}

// A hand-in for "hw-1" whose id is derived from homework and student, giving one row per pair. The
// student's remark and file are filled in so that grading can be shown to leave them alone.
HomeworkSubmission homeworkProviderSubmission(const QString& studentId, const QString& status) {
    HomeworkSubmission submission;
    submission.id = submissionIdOf("hw-1", studentId);
    submission.schoolId = homeworkProviderSchool;
    submission.homeworkId = QStringLiteral("hw-1");
    submission.studentId = studentId;
    submission.status = status;
    submission.studentRemarks = QStringLiteral("My answer");
    submission.studentAttachments = {QStringLiteral("file:///answer.pdf")};
    return submission;
}

TEST(HomeworkProviders, NobodySignedInSeesEmptyListsAndCannotMark) {
    HomeworkProvidersEnvironment env(std::nullopt);
    // A homework is present, so the empty list below comes from nobody being signed in and not
    // from an empty store.
    env.putHomework(sampleHomework());
    ProviderContainer& c = env.container();
    EXPECT_EQ(c.read(homeworkListProvider({})).value().size(), 0u);
    EXPECT_TRUE(c.read(studentSubmissionsProvider("student-1")).value().empty());
    EXPECT_TRUE(c.read(teacherSubmissionsProvider("hw-1")).value().empty());
    EXPECT_TRUE(c.read(parentChildrenProvider).value().empty());
    // Held until the test ends, so the entry has a listener while its notifier is used.
    const Subscription watching = c.watch(studentSubmissionsProvider("student-1"), [](const auto&) {});
    const auto marked = c.notifier(studentSubmissionsProvider("student-1")).markSubmission("hw-1", "completed");
    ASSERT_FALSE(marked);
    EXPECT_EQ(marked.failure().message, "Not authenticated");
    EXPECT_EQ(env.submissionCount(), 0);
}

TEST(HomeworkProviders, AStudentGetsTheirOwnClassWhateverTheKeyAndTheKeysWhenTheirRecordIsUnreadable) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::student, "student-1"));
    env.putHomework(homeworkFor("own", "class-5", "section-a", 1));
    env.putHomework(homeworkFor("other", "class-6", "section-b", 2));
    // The key names the class the student does not belong to, so the result shows which side
    // decides: "other" means the key, "own" the student's record.
    const HomeworkListKey otherClass{.classId = "class-6", .sectionId = "section-b"};
    ProviderContainer& c = env.container();
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider(otherClass))), QStringList{"other"})
        << "no record: the key's";

    Student own = testing::sampleStudent("student-1", homeworkProviderSchool);
    own.classId = QStringLiteral("class-5");
    own.sectionId = QStringLiteral("section-a");
    env.putStudent(own);
    // The student's record was written straight to the store, so the entry has to be rebuilt
    // before it can take account of it.
    c.invalidate(homeworkListProvider(otherClass));
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider(otherClass))), QStringList{"own"});
}

TEST(HomeworkProviders, AStaffMemberWithoutAKeyGetsTheSchoolsHomeworkNewestFirst) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::teacher, "teacher-1"));
    env.putHomework(homeworkFor("older", "class-5", "section-a", 1));
    env.putHomework(homeworkFor("newer", "class-6", "section-b", 2));
    // Created on day 3, later than the other two; it would head the list if another school's
    // homework were let in.
    Homework elsewhere = homeworkFor("elsewhere", "class-5", "section-a", 3);
    elsewhere.schoolId = QStringLiteral("school-b");
    env.putHomework(elsewhere);
    EXPECT_EQ(homeworkListedIds(env.container().read(homeworkListProvider({}))), (QStringList{"newer", "older"}));
    // The name lists class, section and subject in that order and writes "null" for the section
    // the key leaves out.
    EXPECT_EQ(env.container().notifier(homeworkListProvider({.classId = "c", .subject = "Maths"})).debugName(),
              "homeworkListProvider(c, null, Maths)");
    EXPECT_EQ(env.container().notifier(studentSubmissionsProvider("s1")).debugName(), "studentSubmissionsProvider(s1)");
    EXPECT_EQ(env.container().notifier(teacherSubmissionsProvider("h1")).debugName(), "teacherSubmissionsProvider(h1)");
}

TEST(HomeworkProviders, WritesPatchOnlyTheEntryCalledAndOnlyWhenItHoldsAList) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::teacher, "teacher-1"));
    env.putHomework(homeworkFor("kept", "class-5", "section-a", 1));
    ProviderContainer& c = env.container();
    const Subscription all = c.watch(homeworkListProvider({}), [](const auto&) {});
    const HomeworkListKey class5{.classId = "class-5"};
    // Two entries of the same provider with different keys, both watched and each holding its own
    // list, so a change to one can be checked against the other.
    const Subscription narrowed = c.watch(homeworkListProvider(class5), [](const auto&) {});
    auto& list = c.notifier(homeworkListProvider({}));

    // Passed without an id; the returned homework carries the one it was stored under, and the
    // steps below rely on it.
    const auto added = list.addHomework(homeworkFor(QString(), "class-5", "section-a", 9));
    ASSERT_TRUE(added) << added.failure().message.toStdString();
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider({}))), (QStringList{added->id, "kept"}))
        << "first in the list";
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider(class5))), QStringList{"kept"})
        << "another entry keeps its list";

    // Starts from the returned homework, so the update finds the stored one by its id.
    Homework changed = *added;
    changed.title = QStringLiteral("Changed");
    ASSERT_TRUE(list.updateHomework(changed));
    EXPECT_EQ(c.read(homeworkListProvider({})).value().front().title, "Changed");
    ASSERT_TRUE(list.deleteHomework("kept"));
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider({}))), QStringList{added->id});

    // An entry whose read failed holds no list: a homework added then is stored and shown on the next build.
    ASSERT_TRUE(env.service()
                    .collection(collections::homeworks)
                    .doc("bad")
                    .set({{"schoolId", homeworkProviderSchool}, {"classId", "class-7"}}));
    const HomeworkListKey class7{.classId = "class-7"};
    const Subscription failing = c.watch(homeworkListProvider(class7), [](const auto&) {});
    // The row with nothing but a school and a class cannot be read, and one such row fails the
    // whole class-7 list. This confirms the starting point for the add below.
    ASSERT_TRUE(c.read(homeworkListProvider(class7)).hasError());
    const auto whileFailed =
        c.notifier(homeworkListProvider(class7)).addHomework(homeworkFor(QString(), "class-7", "section-a", 4));
    ASSERT_TRUE(whileFailed);
    EXPECT_TRUE(c.read(homeworkListProvider(class7)).hasError()) << "the state is left as it was";
    // Removed before the rebuild, which would otherwise fail on the same row again.
    ASSERT_TRUE(env.service().collection(collections::homeworks).doc("bad").remove());
    c.invalidate(homeworkListProvider(class7));
    // The homework added during the failure was stored, so the rebuilt list holds it and nothing
    // else.
    EXPECT_EQ(homeworkListedIds(c.read(homeworkListProvider(class7))), QStringList{whileFailed->id});
}

TEST(HomeworkProviders, OnlyHomeworkManagersChangeHomework) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::student, "student-1"));
    ProviderContainer& c = env.container();
    const Subscription watching = c.watch(homeworkListProvider({}), [](const auto&) {});
    auto& list = c.notifier(homeworkListProvider({}));
    EXPECT_FALSE(list.addHomework(sampleHomework(QString())));
    EXPECT_FALSE(list.deleteHomework("hw-1"));
    // Looks into the collection itself: the refused calls must not have left a row behind.
    EXPECT_TRUE(env.service().collection(collections::homeworks).get().value().isEmpty());
}

TEST(HomeworkProviders, MarkingsWhileTheListHoldsNothingWriteTheOneSubmissionOfTheHomework) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::student, "student-1"));
    ProviderContainer& c = env.container();
    // Another homework's submission the reader cannot read fails the list.
    ASSERT_TRUE(env.service()
                    .collection(collections::homeworkSubmissions)
                    .doc("bad")
                    .set({{"schoolId", homeworkProviderSchool}, {"studentId", "student-1"}, {"status", 5}}));
    const Subscription watching = c.watch(studentSubmissionsProvider("student-1"), [](const auto&) {});
    // Confirms that the entry holds an error and no list, so the markings below cannot look up an
    // earlier submission there.
    ASSERT_TRUE(c.read(studentSubmissionsProvider("student-1")).hasError());

    auto& own = c.notifier(studentSubmissionsProvider("student-1"));
    ASSERT_TRUE(own.markSubmission("hw-1", "completed", {"file:///a.pdf"}, "First"));
    // The same homework and student give the same document id, so the second marking lands on the
    // row of the first. Together with the unreadable row that makes 2, where separate rows would
    // make 3.
    ASSERT_TRUE(own.markSubmission("hw-1", "completed", {"file:///b.pdf"}, "Second"));
    EXPECT_EQ(env.submissionCount(), 2) << "the unreadable one and one submission";
    const DocumentMap stored = env.storedSubmission(submissionIdOf("hw-1", "student-1"));
    EXPECT_EQ(stored.value("studentRemarks"), DocumentValue("Second"));
    // The files are replaced and not added to: a.pdf from the first marking is gone.
    EXPECT_EQ(stored.value("studentAttachments"), DocumentValue(DocumentList{"file:///b.pdf"}));

    // The unreadable row has to go first, or the rebuilt list would fail as before.
    ASSERT_TRUE(env.service().collection(collections::homeworkSubmissions).doc("bad").remove());
    c.invalidate(studentSubmissionsProvider("student-1"));
    const auto listed = c.read(studentSubmissionsProvider("student-1"));
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value().size(), 1u);
    EXPECT_EQ(listed.value().front().status, "completed");
    EXPECT_EQ(listed.value().front().studentId, "student-1");
}

TEST(HomeworkProviders, AStaleUnsubmitAfterGradingIsRefusedAndTheGradeKept) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::student, "student-1"));
    ProviderContainer& c = env.container();
    const Subscription watching = c.watch(studentSubmissionsProvider("student-1"), [](const auto&) {});
    // Reading now fixes an empty list in the provider's state; the grading below happens without
    // it noticing.
    ASSERT_TRUE(c.read(studentSubmissionsProvider("student-1")).value().empty()) << "read before the grading";
    HomeworkSubmission graded = homeworkProviderSubmission("student-1", "graded");
    graded.grade = QStringLiteral("A");
    // Written directly to the store, as if a teacher had graded from another device.
    env.putSubmission(graded);

    // The held list knows of no submission, so the refusal has to come from the stored row. Going
    // by the list alone would write "pending" over the grade.
    const auto stale = c.notifier(studentSubmissionsProvider("student-1")).markSubmission("hw-1", "pending");
    ASSERT_FALSE(stale);
    EXPECT_EQ(stale.failure().message, "This homework has already been graded");
    EXPECT_EQ(env.storedSubmission(graded.id).value("grade"), DocumentValue("A"));
    EXPECT_EQ(env.storedSubmission(graded.id).value("status"), DocumentValue("graded"));
}

TEST(HomeworkProviders, AMarkingIsForTheSignedInStudentOrALinkedChildOnly) {
    // Two separate environments, one signed in as a student and one as a parent, each with a
    // database of its own, so their submission counts do not mix.
    HomeworkProvidersEnvironment student(homeworkProviderUser(UserRole::student, "student-1"));
    const Subscription watching =
        student.container().watch(studentSubmissionsProvider("student-2"), [](const auto&) {});
    // The signed-in student is "student-1" and the entry belongs to "student-2"; holding the
    // notifier of another student's entry must not be enough to mark.
    EXPECT_FALSE(
        student.container().notifier(studentSubmissionsProvider("student-2")).markSubmission("hw-1", "completed"));
    EXPECT_EQ(student.submissionCount(), 0);

    HomeworkProvidersEnvironment parent(homeworkProviderUser(UserRole::parent, "parent-1"));
    // The link is read from the parent's own row, which names "child-1" and leaves "student-9" a
    // stranger.
    ASSERT_TRUE(parent.service()
                    .collection(collections::parents)
                    .doc("parent-1")
                    .set({{"schoolId", homeworkProviderSchool}, {"linkedStudentIds", DocumentList{"child-1"}}}));
    ProviderContainer& c = parent.container();
    const Subscription child = c.watch(studentSubmissionsProvider("child-1"), [](const auto&) {});
    const Subscription stranger = c.watch(studentSubmissionsProvider("student-9"), [](const auto&) {});
    EXPECT_TRUE(c.notifier(studentSubmissionsProvider("child-1")).markSubmission("hw-1", "completed"));
    EXPECT_FALSE(c.notifier(studentSubmissionsProvider("student-9")).markSubmission("hw-1", "completed"));
    // One row in total: the child's marking was written and the stranger's left nothing.
    EXPECT_EQ(parent.submissionCount(), 1);
}

TEST(HomeworkProviders, GradingKeepsTheStudentsSideAndPatchesTheList) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::teacher, "teacher-1"));
    env.putSubmission(homeworkProviderSubmission("student-1", "completed"));
    // A second submission of the same homework, so the grading has to pick its row by id.
    env.putSubmission(homeworkProviderSubmission("student-2", "completed"));
    ProviderContainer& c = env.container();
    const Subscription watching = c.watch(teacherSubmissionsProvider("hw-1"), [](const auto&) {});
    ASSERT_EQ(c.read(teacherSubmissionsProvider("hw-1")).value().size(), 2u);
    const QString id = submissionIdOf("hw-1", "student-1");

    ASSERT_TRUE(c.notifier(teacherSubmissionsProvider("hw-1")).gradeSubmission(id, "A", "Well done"));
    const auto list = c.read(teacherSubmissionsProvider("hw-1")).value();
    // Searched by id, because the order of the submissions is not part of what is tested.
    const auto graded = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.id == id; });
    ASSERT_NE(graded, list.end());
    EXPECT_EQ(graded->status, "graded");
    EXPECT_EQ(graded->grade, "A");
    EXPECT_EQ(graded->teacherRemarks, "Well done");
    EXPECT_EQ(graded->studentRemarks, "My answer");
    EXPECT_EQ(graded->studentAttachments, QStringList{"file:///answer.pdf"});
    // The stored row is checked as well as the list, since a patched list could look right while
    // the write had lost the student's side.
    const DocumentMap stored = env.storedSubmission(id);
    EXPECT_EQ(stored.value("studentRemarks"), DocumentValue("My answer"));
    EXPECT_EQ(stored.value("studentAttachments"), DocumentValue(DocumentList{"file:///answer.pdf"}));
    EXPECT_EQ(stored.value("grade"), DocumentValue("A"));

    // The homework's entry does not hold this id, and grading it must fail instead of creating a
    // row.
    EXPECT_FALSE(c.notifier(teacherSubmissionsProvider("hw-1")).gradeSubmission("not-listed", "B", ""));
}

TEST(HomeworkProviders, TheParentsChildrenComeInLinkOrderWithUnreadableOnesSkipped) {
    HomeworkProvidersEnvironment env(homeworkProviderUser(UserRole::parent, "parent-1"));
    for (const char* id : {"child-1", "child-2"})
        env.putStudent(testing::sampleStudent(id, homeworkProviderSchool));
    Parent parent;
    parent.id = QStringLiteral("parent-1");
    // The links run against the order the students were stored in and include an id without a
    // record. The result "child-2", "child-1" therefore shows both that link order is kept and
    // that the gap is skipped without failing the rest.
    parent.linkedStudentIds = {"child-2", "missing", "child-1"};
    env.putParent(parent);
    const auto children = env.container().read(parentChildrenProvider);
    ASSERT_TRUE(children.hasValue()) << children.failure().toString().toStdString();
    QStringList ids;
    for (const Student& student : children.value())
        ids << student.id;
    EXPECT_EQ(ids, (QStringList{"child-2", "child-1"}));

    env.removeParent(parent.id);
    env.container().invalidate(parentChildrenProvider);
    // A parent without a record is an ordinary empty result and not an error, since value() is
    // read from the state directly.
    EXPECT_TRUE(env.container().read(parentChildrenProvider).value().empty()) << "no parent record";
}

} // namespace
} // namespace morvik
