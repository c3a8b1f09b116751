/*
 * Runs the student lifecycle repository through its provider, over a memory database, to pin down
 * what the repository takes when it is built and what it looks up at each step. A test makes an
 * environment, which seeds two academic years and starts the container with overrides, then takes
 * the repository and saves or locks something with it. The result is judged by what was stored:
 * local rows, session documents and audit records. The offline stack counts as it was at build
 * time and a change of school gives a new repository, while the signed-in user is looked up at
 * each step.
 */
#include "app/features/students/presentation/student_lifecycle_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/logging/audit_logger_providers.h"
#include "app/core/session/session_providers.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    lifecycleProvidersSchool([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                             "lifecycleProvidersSchool");

// A school administrator of school A over the memory database, a memory offline stack (built on demand)
// and, when asked for, the audit trail over the same database.
class LifecycleProvidersEnvironment : public testing::SignedInContainer {
public:
    explicit LifecycleProvidersEnvironment(bool withAudit = true)
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // Without it the pointer stays null, and the override below hands that null on as the
        // provider's value.
        if (withAudit) audit = std::make_shared<AuditLogger>(documents());
        // The academic years the session steps name, each of its school.
        for (const auto& [year, school] : {std::pair("ay-1", "A"), std::pair("ay-2", "B")})
            EXPECT_TRUE(documents().collection(QStringLiteral("academic_years")).doc(year).set({{"schoolId", school}}));
        start({effectiveSchoolIdProvider.overrideWith(
                   [](Ref& ref) -> std::optional<QString> { return ref.watch(lifecycleProvidersSchool); }),
               hybridOfflineBootstrapProvider.overrideWith([this](Ref&) {
                   // The pointer shares no ownership: it is built on an empty owner and merely
                   // points at the member, so releasing it never deletes the stack.
                   return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack);
               }),
               auditLoggerProvider.overrideWith([this](Ref&) { return audit; })});
    }

    // Reads the provider anew at each call, so the result can differ from an earlier one after a
    // school change or once a watch has been dropped.
    std::shared_ptr<StudentLifecycleRepository> repository() {
        return container().read(studentLifecycleRepositoryProvider);
    }

    QStringList localRowIds() {
        QStringList ids;
        for (const Json& row : offline.db.getAll(LocalEntityType::studentLifecycle))
            ids << QString::fromStdString(row["id"].get<std::string>());
        return ids;
    }

    // "action school user" of every audit record.
    QStringList auditTrail() {
        QStringList trail;
        auto all = documents().collection(QStringLiteral("audit_logs")).get();
        // A failed read gives an entry of its own, so a test that expects an empty trail can't
        // pass by mistake.
        if (!all) return {QStringLiteral("error")};
        for (const DocumentSnapshot& record : *all)
            trail << QStringList{record.get("action").toText(), record.get("schoolId").toText(),
                                 record.get("userId").toText()}
                         .join(QLatin1Char(' '));
        // Expected lists must be written in sorted order, as the query asks for none.
        trail.sort();
        return trail;
    }

    // A failed read counts as not stored.
    bool sessionStored(const QString& yearId) {
        auto snapshot = documents().collection(QStringLiteral("academic_session_state")).doc(yearId).get();
        return snapshot && snapshot->exists();
    }

    // Must stay above the stack, whose initializer takes this folder's path: members are built in
    // the order of their declaration.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    std::shared_ptr<AuditLogger> audit;
};

StudentProfileExtension lifecycleProvidersExtension(const QString& studentId) {
    StudentProfileExtension extension;
    extension.studentId = studentId;
    extension.schoolId = QStringLiteral("A");
    return extension;
}

TEST(StudentLifecycleProviders, NullWithoutADocumentDatabase) {
    // A null database is a valid state here: the provider answers with a null repository, which
    // callers have to check for.
    ProviderContainer container({documentDatabaseProvider.overrideWithValue(nullptr)});
    EXPECT_EQ(container.read(studentLifecycleRepositoryProvider), nullptr);
}

TEST(StudentLifecycleProviders, TheLocalStoreIsUsedOnlyWhenTheStackWasReadyAsTheRepositoryWasBuilt) {
    LifecycleProvidersEnvironment env;
    ProviderContainer& container = env.container();
    // The watch keeps this first repository in the provider, so it is still the current one when
    // the stack becomes ready.
    auto watching = container.watch(studentLifecycleRepositoryProvider, [](const auto&) {});
    const auto beforeReady = env.repository();
    ASSERT_TRUE(beforeReady);

    ASSERT_TRUE(env.offline.build());
    ASSERT_TRUE(beforeReady->saveProfileExtension(lifecycleProvidersExtension(QStringLiteral("st-1"))));
    EXPECT_TRUE(env.localRowIds().isEmpty()) << "built before the stack was ready: no local copies";
    // Dropping the watch lets the next read build a repository anew, this time with the stack
    // ready.
    watching = {};
    const auto afterReady = env.repository();
    ASSERT_TRUE(afterReady->saveProfileExtension(lifecycleProvidersExtension(QStringLiteral("st-2"))));
    // The row of st-1 is still missing: the later repository doesn't copy what the earlier one
    // saved.
    EXPECT_EQ(env.localRowIds(), QStringList{QStringLiteral("profile_st-2")});
}

TEST(StudentLifecycleProviders, ASchoolChangeBuildsANewRepositoryThatActsForTheNewSchool) {
    LifecycleProvidersEnvironment env;
    ProviderContainer& container = env.container();
    // Held to the end, so the second repository comes from the change of school and not from a
    // dropped watch.
    const Subscription watching = container.watch(studentLifecycleRepositoryProvider, [](const auto&) {});
    const auto first = env.repository();
    ASSERT_TRUE(first->mutateSession(QStringLiteral("ay-1"), QStringLiteral("lock"), QStringLiteral("A")));

    container.set(lifecycleProvidersSchool, QStringLiteral("B"));
    const auto second = env.repository();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    ASSERT_TRUE(second->mutateSession(QStringLiteral("ay-2"), QStringLiteral("lock"), QStringLiteral("B")));
    // The second record carries B although the signed-in user's own school is A.
    EXPECT_EQ(env.auditTrail(), (QStringList{"session.lock A admin", "session.lock B admin"}));
}

TEST(StudentLifecycleProviders, TheActingUserIsReadAtEachStepNotWhenTheRepositoryWasBuilt) {
    LifecycleProvidersEnvironment env;
    const auto held = env.repository();
    ASSERT_TRUE(held);

    // Signing out after the build leaves the held repository in place, but its next step finds no
    // user.
    env.auth().signOut();
    const auto refused = held->mutateSession(QStringLiteral("ay-1"), QStringLiteral("lock"), QStringLiteral("A"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Permission denied: studentManage"));
    // The refusal comes before any write, so neither the session nor an audit record is left
    // behind.
    EXPECT_FALSE(env.sessionStored(QStringLiteral("ay-1")));
    EXPECT_TRUE(env.auditTrail().isEmpty());
}

TEST(StudentLifecycleProviders, WithoutTheAuditTrailAStepStillSucceedsAndRecordsNothing) {
    LifecycleProvidersEnvironment env(/*withAudit=*/false);
    const auto repository = env.repository();
    ASSERT_TRUE(repository);
    ASSERT_TRUE(repository->mutateSession(QStringLiteral("ay-1"), QStringLiteral("lock"), QStringLiteral("A")));
    EXPECT_TRUE(env.sessionStored(QStringLiteral("ay-1")));
    EXPECT_TRUE(env.auditTrail().isEmpty());
}

} // namespace
} // namespace morvik
