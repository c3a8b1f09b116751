/*
 * Checks how an attendance list entry picks its school, limits a read to the people a user may see
 * and guards a save, and which repository stands behind it. Each test signs one user into a
 * container, watches an entry, and then looks at what reached the repository, which is a recording
 * double except in the last test. Entries are keyed by their query parameters, so a watch, a read
 * and a save meet in one entry only when given equal parameters. The environment holds its
 * subscriptions, which keep watched entries alive while the reads are counted.
 */
#include "app/features/attendance/presentation/attendance_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/attendance/data/attendance_repository_impl.h"
#include "app/features/attendance/data/hybrid_attendance_repository.h"
#include "app/core/session/session_providers.h"
#include "attendance_fixtures.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::sampleAttendance;

// Records the reads and saves it is asked for; a read gives one record of the school it names.
class RecordingAttendanceRepository final : public AttendanceRepository {
public:
    // Filled before the failure check, so its size counts every read attempted, failed ones
    // included.
    std::vector<AttendanceQueryParams> asked;
    // Filled after the failure check, so it stays empty both when the provider refuses a save and
    // when the repository itself fails.
    std::vector<AttendanceRecord> saved;
    // While set, reads and saves both return it; a test that wants only the save to fail sets it
    // after the list has loaded.
    std::optional<Failure> failure;

    FailureOr<std::vector<AttendanceRecord>> getRecords(const AttendanceQueryParams& params) override {
        asked.push_back(params);
        if (failure) return *failure;
        // The record tells which query made it: school A and target C1 give "of-A" for C1. An
        // empty school gives "of-", because value_or replaces only an absent one.
        AttendanceRecord record =
            sampleAttendance("of-" + params.schoolId.value_or("every school"), params.targetId.value_or("S1"));
        record.schoolId = params.schoolId.value_or(QString());
        return std::vector<AttendanceRecord>{record};
    }
    FailureOr<AttendanceRecord> saveRecord(const AttendanceRecord& record) override {
        if (failure) return *failure;
        saved.push_back(record);
        return record;
    }
};

// The uid matters where records belong to a person: a student's uid is the target that is read,
// and a parent's uid names the document in "parents" that lists the children.
AppUser attendanceUser(UserRole role, std::optional<QString> schoolId, const QString& uid = QStringLiteral("u-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = std::move(schoolId)};
}

// The attendance providers for `user` over the application's access rules.
class AttendanceProvidersEnvironment : public testing::RuledSignedInContainer {
public:
    // With `recording` false the application's own repository provider stays in place. The members
    // are initialised before this body runs, so it may use them; start comes last because it takes
    // the finished list of overrides.
    explicit AttendanceProvidersEnvironment(std::optional<AppUser> user, bool recording = true,
                                            std::vector<ProviderOverride> overrides = {})
        : RuledSignedInContainer(std::move(user)) {
        // A shared_ptr made from an empty owner points at the stack without owning it, so
        // releasing the last copy does not delete a member of this environment.
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWith(
            [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }));
        if (recording) overrides.push_back(attendanceRepositoryProvider.overrideWithValue(repository));
        start(std::move(overrides));
    }

    // The subscription is stored before the read, so the entry outlives this call. The callers use
    // the returned value at once, without running the event loop, so a list is expected to be
    // loaded by then.
    AsyncValue<std::vector<AttendanceRecord>> watchList(const AttendanceQueryParams& params) {
        subscriptions.push_back(container().watch(attendanceListProvider(params), [](const auto&) {}));
        return container().read(attendanceListProvider(params));
    }
    AttendanceList& list(const AttendanceQueryParams& params) {
        return container().notifier(attendanceListProvider(params));
    }

    std::shared_ptr<RecordingAttendanceRepository> repository = std::make_shared<RecordingAttendanceRepository>();
    testing::TemporaryFolder folder;
    // Must stay below `folder`: members are initialised in order of declaration, and this one
    // needs the path. Destruction runs in reverse, so the folder outlasts the stack that uses it.
    testing::MemoryOfflineStack offline{folder.path()};
    std::vector<Subscription> subscriptions;
};

TEST(AttendanceProviders, SignedOutEveryQueryIsEmptyAndNothingIsRead) {
    AttendanceProvidersEnvironment env(std::nullopt);
    for (const AttendanceQueryParams& params :
         {AttendanceQueryParams{}, AttendanceQueryParams{.schoolId = "A", .targetType = "staff"}}) {
        const auto list = env.watchList(params);
        ASSERT_TRUE(list.hasValue());
        EXPECT_TRUE(list.value().empty());
    }
    // The double returns one record for each read, so the empty lists above must come from the
    // provider itself.
    EXPECT_TRUE(env.repository->asked.empty());
    const auto saved = env.list({}).saveRecord(sampleAttendance());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "Not authenticated");
    EXPECT_TRUE(env.repository->saved.empty());
}

TEST(AttendanceProviders, ReadsAndSavesGoToTheSchoolInEffectOrTheSuperAdministratorsQuerySchool) {
    const struct {
        const char* name;
        AppUser user;
        std::optional<QString> queried;
        // The school expected in both the query and the saved record. An empty text is not the
        // same as an absent school: the comparison with the optional below fails on nullopt, and a
        // query without a school would not be limited to one.
        QString readsAndSaves;
    } cases[] = {
        {"a teacher of A asking for B", attendanceUser(UserRole::teacher, "A"), "B", "A"},
        {"a teacher of A naming no school", attendanceUser(UserRole::teacher, "A"), std::nullopt, "A"},
        {"a teacher without a school", attendanceUser(UserRole::teacher, std::nullopt), "B", ""},
        {"a super administrator asking for B", attendanceUser(UserRole::superAdmin, std::nullopt), "B", "B"},
        {"a super administrator naming no school", attendanceUser(UserRole::superAdmin, std::nullopt), std::nullopt,
         ""},
    };
    for (const auto& c : cases) {
        // A new environment for each case starts the recorded reads and saves from zero.
        AttendanceProvidersEnvironment env(c.user);
        const AttendanceQueryParams params{.schoolId = c.queried, .targetType = "student"};
        const auto list = env.watchList(params);
        ASSERT_TRUE(list.hasValue()) << c.name;
        ASSERT_EQ(env.repository->asked.size(), 1u) << c.name;
        EXPECT_EQ(env.repository->asked[0].schoolId, c.readsAndSaves) << c.name;
        EXPECT_EQ(env.repository->asked[0].targetType, "student") << c.name;

        AttendanceRecord record = sampleAttendance();
        // No case uses Z, so finding the expected school in the saved record proves that the
        // provider replaced the record's own.
        record.schoolId = QStringLiteral("Z");
        ASSERT_TRUE(env.list(params).saveRecord(record)) << c.name;
        ASSERT_EQ(env.repository->saved.size(), 1u) << c.name;
        EXPECT_EQ(env.repository->saved[0].schoolId, c.readsAndSaves) << c.name;
    }
}

TEST(AttendanceProviders, ASuperAdministratorPreviewingASchoolReadsAndSavesThere) {
    // Neither the user nor the query names a school, so B can only come from the override; the
    // same user without it gets an empty school in the test above.
    AttendanceProvidersEnvironment env(
        attendanceUser(UserRole::superAdmin, std::nullopt), true,
        {effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return QStringLiteral("B"); })});
    (void)env.watchList({});
    EXPECT_EQ(env.repository->asked.at(0).schoolId, "B");
    ASSERT_TRUE(env.list({}).saveRecord(sampleAttendance()));
    EXPECT_EQ(env.repository->saved.at(0).schoolId, "B") << "never the administrator's own empty school";
}

TEST(AttendanceProviders, StudentsAndParentsReadOnlyTheirOwnPeoplesRecords) {
    const struct {
        const char* name;
        AppUser user;
        AttendanceQueryParams params;
        // The targets in order of reading, one read for each. A person the user may not see gives
        // an empty list and no read, not a failure.
        QStringList readFor;
    } cases[] = {
        {"a student's portal", attendanceUser(UserRole::student, "A", "S1"), {}, {"S1"}},
        {"a student naming a schoolmate", attendanceUser(UserRole::student, "A", "S1"), {.targetId = "S2"}, {}},
        {"a parent's portal", attendanceUser(UserRole::parent, "A", "P1"), {}, {"C1", "C2"}},
        {"a parent naming a child", attendanceUser(UserRole::parent, "A", "P1"), {.targetId = "C2"}, {"C2"}},
        {"a parent naming another child", attendanceUser(UserRole::parent, "A", "P1"), {.targetId = "S2"}, {}},
        {"a parent without a parent record", attendanceUser(UserRole::parent, "A", "P9"), {}, {}},
    };
    for (const auto& c : cases) {
        AttendanceProvidersEnvironment env(c.user);
        // Written before the watch, since the entry loads when first watched. C1 is linked twice
        // but expected once, so P1 gives the reads C1 and C2; P9 has no document and gives none.
        ASSERT_TRUE(env.service().collection("parents").doc("P1").set(
            {{"schoolId", "A"}, {"linkedStudentIds", DocumentList{"C1", "C2", "C1"}}}));
        const auto list = env.watchList(c.params);
        ASSERT_TRUE(list.hasValue()) << c.name;
        QStringList readFor;
        for (const AttendanceQueryParams& asked : env.repository->asked) {
            EXPECT_EQ(asked.schoolId, "A") << c.name;
            // A read without a target would cover the whole school; "everyone" makes it appear as
            // a mismatch.
            readFor << asked.targetId.value_or("everyone");
        }
        EXPECT_EQ(readFor, c.readFor) << c.name;
        // With one record for each read, the size shows that the results of separate reads are
        // joined: two children give two records.
        EXPECT_EQ(list.value().size(), std::size_t(c.readFor.size())) << c.name;
    }
}

TEST(AttendanceProviders, ASaveNeedsAttendanceManageAndAFailureIsTheCallers) {
    for (UserRole role : {UserRole::student, UserRole::parent, UserRole::accountant}) {
        AttendanceProvidersEnvironment env(attendanceUser(role, "A"));
        const auto saved = env.list({}).saveRecord(sampleAttendance());
        ASSERT_FALSE(saved);
        EXPECT_EQ(saved.failure().message, "Permission denied: attendanceManage");
        EXPECT_TRUE(env.repository->saved.empty());
    }
    AttendanceProvidersEnvironment env(attendanceUser(UserRole::teacher, "A"));
    (void)env.watchList({});
    // Set after the first load, so that there is a list to lose when the save fails.
    env.repository->failure = ServerFailure(QStringLiteral("disk full"));
    const auto saved = env.list({}).saveRecord(sampleAttendance());
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "disk full");
    EXPECT_TRUE(env.container().read(attendanceListProvider({})).hasValue()) << "the entry keeps its list";
    EXPECT_EQ(env.repository->asked.size(), 1u) << "and is not read again";
}

TEST(AttendanceProviders, ASaveReloadsItsOwnEntryAlone) {
    AttendanceProvidersEnvironment env(attendanceUser(UserRole::teacher, "A"));
    const QDateTime fifth(QDate(2025, 3, 5), QTime(9, 0));
    const AttendanceQueryParams classEntry{.targetType = "student", .classId = "10", .sectionId = "A", .date = fifth};
    // Covers the same day without naming a class, so it overlaps the class entry and could also
    // hold the saved record.
    const AttendanceQueryParams dayEntry{.targetType = "student", .date = fifth};
    (void)env.watchList(classEntry);
    (void)env.watchList(dayEntry);
    ASSERT_EQ(env.repository->asked.size(), 2u);
    ASSERT_TRUE(env.list(classEntry).saveRecord(sampleAttendance()));
    ASSERT_EQ(env.repository->asked.size(), 3u);
    // The third read names class 10, which only the first entry does, so the day entry was not
    // reloaded.
    EXPECT_EQ(env.repository->asked[2].classId, "10");
}

TEST(AttendanceProviders, TheRepositoryIsOfflineFirstOnceTheStackIsReadyAtItsCreation) {
    AttendanceProvidersEnvironment env(attendanceUser(UserRole::teacher, "A"), false);
    // Optional so that the test can end the watch itself: while it lasts, the provider keeps the
    // repository it first created.
    std::optional<Subscription> holding = env.container().watch(attendanceRepositoryProvider, [](const auto&) {});
    const auto before = env.container().read(attendanceRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<AttendanceRepositoryImpl>(before));
    ASSERT_TRUE(env.offline.build());
    EXPECT_EQ(env.container().read(attendanceRepositoryProvider), before) << "the choice holds while it is watched";
    holding.reset();
    // Lets the unwatched provider be dropped, so that the next read creates the repository anew
    // and finds the stack built.
    testing::drainEvents();
    const auto after = env.container().read(attendanceRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<HybridAttendanceRepository>(after));
    testing::drainEvents();
}

} // namespace
} // namespace morvik
