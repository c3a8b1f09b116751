/*
 * Checks the examination providers against a repository that logs its calls, so a test can assert
 * both what a list shows and whether the repository was asked at all. Each test builds an
 * environment for one user, watches members of the provider families through it, and then calls
 * their notifiers to write. The provider overrides must be complete before the container starts,
 * and watched members stay alive through subscriptions the environment holds. One test leaves the
 * recording repository out, to see which real implementation the provider picks.
 */
#include "app/features/examination/presentation/examination_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/examination/data/examination_repository_impl.h"
#include "app/features/examination/data/hybrid_examination_repository.h"
#include "app/core/session/session_providers.h"
#include "examination_fixtures.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::recordIdsOf;
using testing::sampleExamination;
using testing::sampleMark;

// Records every call; reads give what the test put in, writes succeed unless told to fail.
class RecordingExaminationRepository final : public ExaminationRepository {
public:
    // One entry for each call in order: the operation's name, then its main arguments. Tests
    // compare the whole list or filter it by name, so a changed wording here breaks them.
    QStringList calls;
    std::vector<Examination> examinations{sampleExamination("e1")};
    // Examination e1 holds m1 (S1, Maths), m2 (C1, Maths) and m3 (C2, Art), while m4 is a Maths
    // mark of C1 in e2. The spread lets one set of marks tell apart filtering by examination, by
    // subject and by student.
    std::vector<StudentMark> marks{sampleMark("m1", "S1"), sampleMark("m2", "C1"), sampleMark("m3", "C2", "Art"),
                                   sampleMark("m4", "C1", "Maths", 60, "e2")};
    // Consulted by the writes alone; reads succeed even while it is set. It stays in force until a
    // test resets it.
    std::optional<Failure> failure;

    FailureOr<std::vector<Examination>> getExaminations(const QString& schoolId, const std::optional<QString>& classId,
                                                        const std::optional<QString>&) override {
        calls << "getExaminations " + schoolId + " " + classId.value_or("-");
        // The filters are logged but not applied, so a list for class 10 and a list for all
        // classes both start with e1.
        return examinations;
    }
    FailureOr<Examination> createExamination(const Examination& e) override {
        calls << "createExamination " + e.id;
        if (failure) return *failure;
        return e;
    }
    FailureOr<Examination> updateExamination(const Examination& e) override {
        calls << "updateExamination " + e.id;
        if (failure) return *failure;
        return e;
    }
    FailureOr<void> deleteExamination(const QString& id) override {
        calls << "deleteExamination " + id;
        if (failure) return *failure;
        return {};
    }
    FailureOr<std::vector<ExamSchedule>> getExamSchedules(const QString& schoolId, const QString& examId) override {
        calls << "getExamSchedules " + schoolId + " " + examId;
        return std::vector<ExamSchedule>{};
    }
    FailureOr<std::vector<StudentMark>> getStudentMarks(const QString& schoolId, const QString& examId,
                                                        const std::optional<QString>& subject) override {
        calls << "getStudentMarks " + schoolId + " " + examId;
        std::vector<StudentMark> found;
        // Filters by examination and subject but not by school; an absent subject matches all of
        // them.
        for (const StudentMark& mark : marks)
            if (mark.examId == examId && (!subject || mark.subject == *subject)) found.push_back(mark);
        return found;
    }
    FailureOr<std::vector<StudentMark>> getMarksForStudent(const QString& schoolId, const QString& studentId) override {
        calls << "getMarksForStudent " + schoolId + " " + studentId;
        std::vector<StudentMark> found;
        for (const StudentMark& mark : marks)
            if (mark.studentId == studentId) found.push_back(mark);
        return found;
    }
    FailureOr<void> saveMarks(const std::vector<StudentMark>& saved) override {
        // Logs only the number of marks and stores none, so a later read returns the same marks as
        // before the save.
        calls << "saveMarks " + QString::number(saved.size());
        if (failure) return *failure;
        return {};
    }
};

// The uid matters for students and parents: tests pass S1 or P1 so that the user matches the
// stored marks or the parent document.
AppUser examinationUser(UserRole role, std::optional<QString> schoolId, const QString& uid = QStringLiteral("u-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(schoolId)};
}

// The examination providers for `user` over the application's access rules.
class ExaminationProvidersEnvironment : public testing::RuledSignedInContainer {
public:
    // With `recording` false the repository provider is left alone and makes its own choice of
    // implementation. The caller's overrides come first in the list, and those of the environment
    // are appended.
    explicit ExaminationProvidersEnvironment(std::optional<AppUser> user, bool recording = true,
                                             std::vector<ProviderOverride> overrides = {})
        : RuledSignedInContainer(std::move(user)) {
        // The pointer is built with an empty owner, so it refers to the stack inside `offline`
        // without ever deleting it. The environment must therefore outlive each use of it.
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWith(
            [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }));
        if (recording) overrides.push_back(examinationRepositoryProvider.overrideWithValue(repository));
        // Starting comes after the last override is added, and the parent document below is
        // written once the container is running.
        start(std::move(overrides));
        // Links parent P1 to the children C1 and C2, which is what the parent cases rely on to
        // decide whose marks are shown.
        EXPECT_TRUE(service().collection("parents").doc("P1").set(
            {{"schoolId", "A"}, {"linkedStudentIds", DocumentList{"C1", "C2"}}}));
    }

    // Keeps the subscription in the environment before reading, so the member stays watched and
    // later reads see the same state, with whatever a write has patched into it.
    template <class Member> auto watch(const Member& member) {
        subscriptions.push_back(container().watch(member, [](const auto&) {}));
        return container().read(member);
    }

    std::shared_ptr<RecordingExaminationRepository> repository = std::make_shared<RecordingExaminationRepository>();
    // Declared before `offline`, which takes its path on construction, and so also destroyed after
    // it.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::vector<Subscription> subscriptions;
};

// An error or a missing value becomes a list of one text, so neither can pass for an empty list,
// and a failed comparison prints the reason.
template <class Record> QStringList listIds(const AsyncValue<std::vector<Record>>& list) {
    if (!list.hasValue()) return {list.hasError() ? "error: " + list.failure().message : "no value"};
    return recordIdsOf(list.value());
}

// Without a user the lists hold an empty value rather than an error, since an error would appear
// as an entry in the list of ids.
TEST(ExaminationProviders, SignedOutEveryListIsEmptyAndNothingIsRead) {
    ExaminationProvidersEnvironment env(std::nullopt);
    EXPECT_EQ(listIds(env.watch(examinationListProvider({}))), QStringList());
    EXPECT_EQ(listIds(env.watch(examMarksProvider({"e1", std::nullopt}))), QStringList());
    EXPECT_EQ(listIds(env.watch(examScheduleListProvider("e1"))), QStringList());
    EXPECT_EQ(listIds(env.watch(studentMarksProvider("S1"))), QStringList());
    EXPECT_TRUE(env.repository->calls.isEmpty());
    // Reading is quietly empty when signed out, but writing has to be refused with a failure that
    // names the missing permission.
    const auto saved =
        env.container().notifier(examMarksProvider({"e1", std::nullopt})).saveMarks({sampleMark("", "S1")});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "Permission denied: marksEnter");
}

// The school in effect wins over the user's own. Without either, the repository is still asked,
// with an empty school id, as the third case expects.
TEST(ExaminationProviders, ListsReadTheSchoolInEffectElseTheUsersElseNone) {
    const struct {
        const char* name;
        AppUser user;
        std::optional<QString> inEffect;
        QString read;
    } cases[] = {
        {"a teacher of A", examinationUser(UserRole::teacher, "A"), std::nullopt, "A"},
        {"a super administrator previewing B", examinationUser(UserRole::superAdmin, std::nullopt), "B", "B"},
        {"a user without any school", examinationUser(UserRole::superAdmin, std::nullopt), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        std::vector<ProviderOverride> overrides;
        // Overridden only when the case names a school; otherwise the provider derives its value
        // from the signed-in user.
        if (c.inEffect)
            overrides.push_back(effectiveSchoolIdProvider.overrideWith(
                [school = *c.inEffect](Ref&) -> std::optional<QString> { return school; }));
        ExaminationProvidersEnvironment env(c.user, true, overrides);
        (void)env.watch(examinationListProvider({.classId = "10"}));
        (void)env.watch(examScheduleListProvider("e1"));
        // Compares the whole log, so an extra or repeated read fails too. For the teacher it is
        // "getExaminations A 10" followed by "getExamSchedules A e1".
        EXPECT_EQ(env.repository->calls,
                  QStringList({"getExaminations " + c.read + " 10", "getExamSchedules " + c.read + " e1"}))
            << c.name;
    }
}

TEST(ExaminationProviders, WritesNeedExamManageAndPatchOnlyTheirOwnMember) {
    {
        // A teacher may enter marks but not manage examinations, so both writes are refused before
        // the repository sees the creation.
        ExaminationProvidersEnvironment env(examinationUser(UserRole::teacher, "A"));
        auto& list = env.container().notifier(examinationListProvider({}));
        const auto created = list.createExamination(sampleExamination("e2"));
        ASSERT_FALSE(created);
        EXPECT_EQ(created.failure().message, "Permission denied: examManage");
        EXPECT_EQ(list.deleteExamination("e1").failure().message, "Permission denied: examManage");
        EXPECT_FALSE(env.repository->calls.join(' ').contains("createExamination"));
    }
    ExaminationProvidersEnvironment env(examinationUser(UserRole::schoolAdmin, "A"));
    // Two members of the same family, told apart by their arguments. Both are watched, so each
    // keeps its own list while only the first is written through.
    const ExaminationListArgs all{};
    const ExaminationListArgs ofClass{.classId = "10"};
    (void)env.watch(examinationListProvider(all));
    (void)env.watch(examinationListProvider(ofClass));
    auto& list = env.container().notifier(examinationListProvider(all));
    ASSERT_TRUE(list.createExamination(sampleExamination("e2")));
    // The created e2 appears in the list it was created through. The list of class 10 keeps only
    // e1 although e2 is of class 10 as well, because a write patches no other member.
    EXPECT_EQ(listIds(env.container().read(examinationListProvider(all))), QStringList({"e1", "e2"}));
    EXPECT_EQ(listIds(env.container().read(examinationListProvider(ofClass))), QStringList({"e1"}));

    Examination renamed = sampleExamination("e1");
    renamed.name = QStringLiteral("Renamed");
    ASSERT_TRUE(list.updateExamination(renamed));
    // The renamed examination keeps its place at the front, so an update replaces the entry where
    // it stands.
    EXPECT_EQ(env.container().read(examinationListProvider(all)).value().front().name, "Renamed");
    // Deleting an id that the list does not hold still succeeds and leaves the list as it was.
    ASSERT_TRUE(list.deleteExamination("not-listed"));
    EXPECT_EQ(listIds(env.container().read(examinationListProvider(all))), QStringList({"e1", "e2"}));
    ASSERT_TRUE(list.deleteExamination("e1"));
    EXPECT_EQ(listIds(env.container().read(examinationListProvider(all))), QStringList({"e2"}));

    // Set only now, after the successful writes, so that the next creation fails in the repository
    // and not at the permission check.
    env.repository->failure = UnknownFailure(QStringLiteral("Failed to create examination: disk full"));
    const auto failed = list.createExamination(sampleExamination("e3"));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().message, "Failed to create examination: disk full");
    // A failed creation must not leave e3 in the list.
    EXPECT_EQ(listIds(env.container().read(examinationListProvider(all))), QStringList({"e2"}));
    // The two reads are the first loads of the two watched members.
    EXPECT_EQ(env.repository->calls.filter("getExaminations").size(), 2) << "no write reads the list again";
}

TEST(ExaminationProviders, SavingMarksNeedsMarksEnterOrExamManageAndReloadsItsMember) {
    for (UserRole role : {UserRole::student, UserRole::parent, UserRole::accountant}) {
        ExaminationProvidersEnvironment env(examinationUser(role, "A"));
        // The batch is empty, yet the permission is still checked and its refusal returned.
        const auto saved = env.container().notifier(examMarksProvider({"e1", std::nullopt})).saveMarks({});
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().message, "Permission denied: marksEnter");
        EXPECT_FALSE(env.repository->calls.join(' ').contains("saveMarks"));
    }
    for (UserRole role : {UserRole::teacher, UserRole::principal}) {
        ExaminationProvidersEnvironment env(examinationUser(role, "A"));
        const ExamMarksArgs e1{"e1", std::nullopt};
        (void)env.watch(examMarksProvider(e1));
        auto& marks = env.container().notifier(examMarksProvider(e1));
        env.repository->failure = UnknownFailure(QStringLiteral("Failed to save marks: offline"));
        EXPECT_FALSE(marks.saveMarks({sampleMark("", "S1")}));
        // The single read is the one made when the member was first watched.
        EXPECT_EQ(env.repository->calls.filter("getStudentMarks").size(), 1) << "a failed save reads nothing";
        env.repository->failure.reset();
        ASSERT_TRUE(marks.saveMarks({sampleMark("", "S1")}));
        EXPECT_EQ(env.repository->calls.filter("getStudentMarks").size(), 2) << "a save reads its member again";
        // The reload returns the stored marks of e1, without m4, which belongs to e2. The saved
        // mark is missing because the recording repository keeps none.
        EXPECT_EQ(listIds(env.container().read(examMarksProvider(e1))), QStringList({"m1", "m2", "m3"}));
    }
}

// In e1 the Maths marks are m1 of S1 and m2 of C1. The student S1 is left with m1, the parent of
// C1 and C2 with m2, and the teacher with both. Asked for C1 without an examination, the parent
// gets m2 and also m4 from e2.
TEST(ExaminationProviders, StudentsAndParentsSeeOnlyTheirOwnPeoplesMarks) {
    const struct {
        const char* name;
        AppUser user;
        QStringList examMarks;
        QString askedStudent;
        QStringList studentMarks;
    } cases[] = {
        {"a student", examinationUser(UserRole::student, "A", "S1"), {"m1"}, "S1", {"m1"}},
        {"a student asking for a schoolmate", examinationUser(UserRole::student, "A", "S1"), {"m1"}, "C1", {}},
        {"a parent", examinationUser(UserRole::parent, "A", "P1"), {"m2"}, "C1", {"m2", "m4"}},
        {"a parent asking for another child", examinationUser(UserRole::parent, "A", "P1"), {"m2"}, "S1", {}},
        {"a teacher", examinationUser(UserRole::teacher, "A"), {"m1", "m2"}, "S1", {"m1"}},
    };
    for (const auto& c : cases) {
        ExaminationProvidersEnvironment env(c.user);
        EXPECT_EQ(listIds(env.watch(examMarksProvider({"e1", QStringLiteral("Maths")}))), c.examMarks) << c.name;
        // Taken after the first list has loaded, so the check below counts only what the second
        // list reads.
        const int readsBefore = int(env.repository->calls.size());
        EXPECT_EQ(listIds(env.watch(studentMarksProvider(c.askedStudent))), c.studentMarks) << c.name;
        // An empty result here means the student is not the user's to see, and that must be
        // decided without asking the repository.
        if (c.studentMarks.isEmpty()) {
            EXPECT_EQ(env.repository->calls.size(), readsBefore) << c.name << ": no read";
        }
    }
}

// The implementation is chosen when the provider is created, not on each use, so a repository
// already in use is not swapped when the offline stack becomes ready.
TEST(ExaminationProviders, TheRepositoryIsOfflineFirstOnceTheStackIsReadyAtItsCreation) {
    ExaminationProvidersEnvironment env(examinationUser(UserRole::teacher, "A"), false);
    // Held in an optional so that the test can end the subscription itself; while it lasts the
    // provider keeps its instance.
    std::optional<Subscription> holding = env.container().watch(examinationRepositoryProvider, [](const auto&) {});
    const auto before = env.container().read(examinationRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<ExaminationRepositoryImpl>(before));
    ASSERT_TRUE(env.offline.build());
    EXPECT_EQ(env.container().read(examinationRepositoryProvider), before) << "the choice holds while it is watched";
    // Once nothing watches the provider, running the pending events lets it be disposed, and the
    // next read creates it again, now with the stack ready.
    holding.reset();
    testing::drainEvents();
    EXPECT_TRUE(
        std::dynamic_pointer_cast<HybridExaminationRepository>(env.container().read(examinationRepositoryProvider)));
    // Runs the events that the last, unwatched read may have left, while the environment still
    // exists.
    testing::drainEvents();
}

} // namespace
} // namespace morvik
