/*
 * Runs the student providers in a signed-in container and checks what they ask of the repository,
 * how they answer its failures and when they start over. The environment ties the school in effect
 * to a state provider the test can set, and hands out an offline stack that stays unbuilt until a
 * test builds it. A test adds its own overrides, such as a recording repository, then reads
 * providers and compares the values or the recorded calls. Where state has to last from one read
 * to the next, the test holds a subscription for that time.
 */
#include "app/features/students/presentation/student_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/students/data/hybrid_student_repository.h"
#include "app/features/students/data/student_repository_impl.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/student_register_fake.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    testSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); }, "testSchoolInEffect");

// A container signed in as administrator of school A. The caller's overrides stay first in the
// list and the two for school and offline stack are added behind them.
class StudentProvidersEnvironment : public testing::SignedInContainer {
public:
    explicit StudentProvidersEnvironment(std::vector<ProviderOverride> overrides = {})
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // Watches the test's provider instead of reading it once, so that a later set of
        // testSchoolInEffect reaches whatever depends on the school in effect.
        overrides.push_back(effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(testSchoolInEffect); }));
        // The shared pointer is built on an empty owner: it points at the member stack but never
        // deletes it, so the environment has to outlive its use.
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWith(
            [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); }));
        // The list is moved away here, so an override pushed after this call would have no effect.
        start(std::move(overrides));
    }

    // Declared before the stack, which takes the folder's path while it is constructed and is
    // destroyed before the folder.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

// The parameters a fresh provider should hold: the struct's defaults with just the school filled
// in.
StudentQueryParams initialParams(const std::optional<QString>& schoolId) {
    StudentQueryParams params;
    params.schoolId = schoolId;
    return params;
}

TEST(StudentProviders, TheFirstListReadAsksFor20UnarchivedStudentsOfTheSchoolUnsorted) {
    auto recording = std::make_shared<testing::StudentRegisterFake>();
    StudentProvidersEnvironment env({studentRepositoryProvider.overrideWithValue(recording)});
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(studentListProvider, [](const auto&) {});

    EXPECT_TRUE(container.read(studentListProvider).hasValue());
    // The subscription and the read share one result, so the repository was asked once and not
    // twice.
    ASSERT_EQ(recording->asked.size(), 1u);
    const StudentQueryParams& asked = recording->asked[0];
    EXPECT_EQ(asked, initialParams(QStringLiteral("A")));
    // The values are spelled out as well, because initialParams takes its defaults from the same
    // struct and would follow a changed default unnoticed.
    EXPECT_EQ(asked.limit, 20);
    EXPECT_FALSE(asked.archived);
    EXPECT_FALSE(asked.sortBy);
    EXPECT_EQ(asked.offset, 0);

    // Without a school the list is asked for again, with a school filter that is unset.
    container.set(testSchoolInEffect, std::nullopt);
    (void)container.read(studentListProvider);
    ASSERT_EQ(recording->asked.size(), 2u);
    EXPECT_EQ(recording->asked[1], initialParams(std::nullopt)) << "no school in effect: every school";
}

TEST(StudentProviders, AChangeOfTheSchoolInEffectStartsTheParametersAgain) {
    StudentProvidersEnvironment env(
        {studentRepositoryProvider.overrideWithValue(std::make_shared<testing::StudentRegisterFake>())});
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(studentQueryParamsProvider, [](const auto&) {});
    StudentQueryParams searching = container.read(studentQueryParamsProvider);
    searching.searchQuery = QStringLiteral("asha");
    searching.archived = true;
    // Changes two fields away from their defaults, so the reset further down can be told from a
    // mere swap of the school.
    container.notifier(studentQueryParamsProvider).setParams(searching);
    EXPECT_EQ(container.read(studentQueryParamsProvider), searching);

    container.set(testSchoolInEffect, QStringLiteral("B"));
    EXPECT_EQ(container.read(studentQueryParamsProvider), initialParams(QStringLiteral("B")));
}

TEST(StudentProviders, AFailingListAndAMissingStudentAreTheProvidersErrors) {
    auto recording = std::make_shared<testing::StudentRegisterFake>();
    // Fails the list call by its name alone, so the detail read below gets its error from the
    // missing student and not from this failure.
    recording->failEveryCall(QStringLiteral("getStudents"), ServerFailure(QStringLiteral("unavailable")));
    StudentProvidersEnvironment env({studentRepositoryProvider.overrideWithValue(recording)});
    ProviderContainer& container = env.container();

    const auto list = container.read(studentListProvider);
    ASSERT_TRUE(list.hasError());
    EXPECT_EQ(list.failure(), ServerFailure(QStringLiteral("unavailable")));
    const auto detail = container.read(studentDetailProvider(QStringLiteral("missing")));
    ASSERT_TRUE(detail.hasError());
    EXPECT_EQ(detail.failure(), GenericFailure(QStringLiteral("Student not found")));
}

TEST(StudentProviders, ARepositoryBuiltBeforeTheStackWasReadyStaysTheCloudOneUntilBuiltAgain) {
    StudentProvidersEnvironment env;
    ProviderContainer& container = env.container();
    // Not const, unlike the other subscriptions, because the test drops it halfway.
    auto watching = container.watch(studentRepositoryProvider, [](const auto&) {});
    const auto before = container.read(studentRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<StudentRepositoryImpl>(before));

    ASSERT_TRUE(env.offline.build());
    // The same pointer comes back: a stack that becomes ready does not replace the repository
    // while somebody watches it.
    EXPECT_EQ(container.read(studentRepositoryProvider), before);

    // Dropping the last watcher lets the provider go, so the next read builds the repository again
    // and now finds the stack ready.
    watching = {};
    const auto rebuilt = container.read(studentRepositoryProvider);
    EXPECT_TRUE(std::dynamic_pointer_cast<HybridStudentRepository>(rebuilt));
}

TEST(StudentProviders, TheSelectionTogglesInInsertionOrderAndClears) {
    StudentProvidersEnvironment env;
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(selectedStudentsProvider, [](const auto&) {});
    auto& selection = container.notifier(selectedStudentsProvider);
    EXPECT_TRUE(container.read(selectedStudentsProvider).isEmpty());

    selection.toggle("b");
    selection.toggle("a");
    selection.toggle("c");
    EXPECT_EQ(container.read(selectedStudentsProvider), (QStringList{"b", "a", "c"}));
    selection.toggle("a");
    EXPECT_EQ(container.read(selectedStudentsProvider), (QStringList{"b", "c"}));
    // A student taken out and toggled again goes to the end, not back to the old place: b, c
    // becomes b, c, a.
    selection.toggle("a");
    EXPECT_EQ(container.read(selectedStudentsProvider), (QStringList{"b", "c", "a"}));

    selection.clear();
    EXPECT_TRUE(container.read(selectedStudentsProvider).isEmpty());
    // Clearing an empty selection is allowed and leaves it empty.
    selection.clear();
    EXPECT_TRUE(container.read(selectedStudentsProvider).isEmpty());
}

} // namespace
} // namespace morvik
