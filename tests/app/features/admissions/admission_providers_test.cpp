/*
 * Checks the provider that holds the list of admissions: which school it reads, when it reads
 * again after a write, and how a failed or refused write shows. Each test starts a signed-in
 * container whose school in effect comes from a provider the test can set. The first test uses the
 * container's documents, the others a scripted repository that counts its calls. Tests watch the
 * provider first, then write through its notifier and read the resulting state.
 */
#include "app/features/admissions/presentation/admission_providers.h"

#include "app/features/admissions/data/admission_dto.h"
#include "app/core/session/session_providers.h"
#include "admission_fixtures.h"

#include "support/admission_register_fake.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::sampleAdmission;

// Stands in for the school in effect, so that a test can switch schools while the list is being
// watched.
const StateProvider<std::optional<QString>>
    admissionTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                                "admissionTestSchoolInEffect");

class AdmissionProvidersEnvironment : public testing::SignedInContainer {
public:
    // The override is added before start, which takes the finished list. It watches the test's
    // provider instead of reading it once, so setting that provider reaches whatever depends on
    // the school.
    explicit AdmissionProvidersEnvironment(UserRole role, std::vector<ProviderOverride> overrides = {})
        : SignedInContainer(AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = QStringLiteral("A")}) {
        overrides.push_back(effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(admissionTestSchoolInEffect); }));
        start(std::move(overrides));
    }
};

QStringList admissionIdsOf(const AsyncValue<std::vector<Admission>>& state) {
    // A state without a list gives a marker and not an empty result, so it cannot pass for a
    // school with no admissions.
    if (!state.hasValue()) return {QStringLiteral("no list")};
    QStringList ids;
    for (const Admission& a : state.value())
        ids << a.id;
    return ids;
}

TEST(AdmissionProviders, TheListIsOfTheSchoolInEffectAndASaveReadsItAgain) {
    AdmissionProvidersEnvironment env(UserRole::schoolAdmin);
    // One admission for each of two schools, so a list that ignored the school would show both.
    for (const auto& [id, school] : {std::pair{"ad-a", "A"}, std::pair{"ad-b", "B"}}) {
        DocumentMap data = admissionToDocument(sampleAdmission(id));
        data.set("schoolId", school);
        ASSERT_TRUE(env.documents().collection("admissions").doc(id).set(data));
    }
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(admissionsProvider, [](const auto&) {});
    EXPECT_EQ(admissionIdsOf(container.read(admissionsProvider)), QStringList({"ad-a"}));

    // The empty id leaves the choice to the create, so the test looks for the id that comes back.
    // The size of two is ad-a plus the new admission, without ad-b.
    const auto created = container.notifier(admissionsProvider).create(sampleAdmission(""));
    ASSERT_TRUE(created) << created.failure().message.toStdString();
    const auto state = container.read(admissionsProvider);
    // By the time the create has returned, the list has been read again and is no longer loading.
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(admissionIdsOf(state).size(), 2);
    EXPECT_TRUE(admissionIdsOf(state).contains(created->id));

    // Only the school changes here, with no write and no request to reload, yet the list becomes
    // that of school B.
    container.set(admissionTestSchoolInEffect, QStringLiteral("B"));
    EXPECT_EQ(admissionIdsOf(container.read(admissionsProvider)), QStringList({"ad-b"}));
}

TEST(AdmissionProviders, AWriteThatFailsBecomesTheErrorBesideTheListWithoutReadingItAgain) {
    auto scripted = std::make_shared<testing::AdmissionRegisterFake>();
    scripted->seed(sampleAdmission("ad-1"));
    AdmissionProvidersEnvironment env(UserRole::principal, {admissionRepositoryProvider.overrideWithValue(scripted)});
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(admissionsProvider, [](const auto&) {});
    // Watching alone causes the first read. The later counts build on this one.
    ASSERT_EQ(scripted->callsOf(QStringLiteral("getAdmissions")), 1);

    for (const QString& write : {QStringLiteral("createAdmission"), QStringLiteral("updateAdmission")})
        scripted->failEveryCall(write, ServerFailure(QStringLiteral("unavailable")));
    // The first round tries a create and the second an update, with the same expectations for
    // both.
    for (int step = 0; step < 2; ++step) {
        const bool failed = step == 0
                                ? !container.notifier(admissionsProvider).create(sampleAdmission("ad-2"))
                                : !container.notifier(admissionsProvider).updateAdmission(sampleAdmission("ad-1"));
        EXPECT_TRUE(failed);
        const auto state = container.read(admissionsProvider);
        ASSERT_TRUE(state.hasError());
        EXPECT_EQ(state.failure(), ServerFailure(QStringLiteral("unavailable")));
        // The error state still carries the list that was read before, so a failed write does not
        // empty it.
        EXPECT_EQ(admissionIdsOf(state), QStringList({"ad-1"}));
        // Still the one read from the start: a failed write does not ask the repository again.
        EXPECT_EQ(scripted->callsOf(QStringLiteral("getAdmissions")), 1);
    }

    scripted->stopFailing();
    ASSERT_TRUE(
        container.notifier(admissionsProvider).updateAdmission(sampleAdmission("ad-1", AdmissionStatus::rejected)));
    const auto state = container.read(admissionsProvider);
    EXPECT_FALSE(state.hasError());
    ASSERT_EQ(state.value().size(), 1u);
    EXPECT_EQ(state.value()[0].status, AdmissionStatus::rejected);
    // One read at the start and one after the write that succeeded; the two failures added none.
    EXPECT_EQ(scripted->callsOf(QStringLiteral("getAdmissions")), 2);
}

TEST(AdmissionProviders, WritesOfAUserWithoutThePermissionOrOfNobodyAreRefusedLeavingTheState) {
    const struct {
        const char* name;
        std::optional<UserRole> role;
    } cases[] = {
        {"a teacher", UserRole::teacher}, {"the front desk", UserRole::receptionist}, {"nobody", std::nullopt}};
    // Each case gets its own repository and container, so nothing carries over from one user to
    // the next.
    for (const auto& c : cases) {
        auto scripted = std::make_shared<testing::AdmissionRegisterFake>();
        AdmissionProvidersEnvironment env(c.role.value_or(UserRole::schoolAdmin),
                                          {admissionRepositoryProvider.overrideWithValue(scripted)});
        ProviderContainer& container = env.container();
        // The container needs a user to start with, so "nobody" starts as an administrator and is
        // signed out before the list is watched.
        if (!c.role) env.auth().signOut();
        const Subscription watching = container.watch(admissionsProvider, [](const auto&) {});
        const auto before = container.read(admissionsProvider);
        auto& notifier = container.notifier(admissionsProvider);
        EXPECT_EQ(notifier.create(sampleAdmission("ad-2")).failure(),
                  ServerFailure(QStringLiteral("Permission denied: admissionsManage")))
            << c.name;
        // The fake holds no ad-1, so this message shows that the permission is checked before the
        // admission is looked for.
        EXPECT_EQ(notifier.updateAdmission(sampleAdmission("ad-1")).failure(),
                  ServerFailure(QStringLiteral("Permission denied: admissionsManage")))
            << c.name;
        EXPECT_TRUE(scripted->stored().empty()) << c.name;
        // A refusal goes back to the caller only. Unlike a failed write, it does not become the
        // state's error.
        EXPECT_EQ(container.read(admissionsProvider), before) << c.name;
    }
}

} // namespace
} // namespace morvik
