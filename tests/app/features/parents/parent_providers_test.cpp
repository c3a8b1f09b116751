/*
 * Checks how the providers behind the parent list react when state changes: another school in
 * effect, new query parameters, a failing repository, toggled selections. A container is built for
 * each test with an administrator signed in and its overrides in place before it starts. The first
 * test lists documents written to the container's own store, the second swaps the repository for a
 * recording fake. Subscriptions keep the watched providers alive while a test changes and reads
 * them.
 */
#include "app/features/parents/presentation/parent_providers.h"

#include "app/features/parents/data/parent_dto.h"
#include "app/core/session/session_providers.h"
#include "parent_fixtures.h"

#include "support/parent_register_fake.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::sampleParent;

// The school in effect, as the test sets it.
const StateProvider<std::optional<QString>>
    parentTestSchoolInEffect([](Ref&) -> std::optional<QString> { return QStringLiteral("A"); },
                             "parentTestSchoolInEffect");

class ParentProvidersEnvironment : public testing::SignedInContainer {
public:
    // The school override is appended to the caller's list before start runs, so the container has
    // the complete set from its first read.
    explicit ParentProvidersEnvironment(std::vector<ProviderOverride> overrides = {})
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        // Watching, not reading once, lets everything that depends on the school rebuild when a
        // test sets parentTestSchoolInEffect, while the signed-in user's own school stays A.
        overrides.push_back(effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(parentTestSchoolInEffect); }));
        start(std::move(overrides));
    }
};

// A list without a value gives the single entry "no list", so it can't pass for an empty list in a
// comparison.
QStringList parentIdsOf(const AsyncValue<std::vector<Parent>>& list) {
    if (!list.hasValue()) return {QStringLiteral("no list")};
    QStringList ids;
    for (const Parent& p : list.value())
        ids << p.id;
    return ids;
}

TEST(ParentProviders, TheListIsOfTheSchoolInEffectAndFollowsItsChange) {
    ParentProvidersEnvironment env;
    for (const auto& [id, school] : {std::pair{"pa-a", "A"}, std::pair{"pa-b", "B"}}) {
        DocumentMap data = parentToDocument(sampleParent(id));
        data.set("schoolId", school);
        ASSERT_TRUE(env.documents().collection("parents").doc(id).set(data));
    }
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(parentListProvider, [](const auto&) {});
    EXPECT_EQ(parentIdsOf(container.read(parentListProvider)), QStringList({"pa-a"}));
    // Holding the old pointer keeps that repository alive, so the rebuilt one can't reuse its
    // address and look unchanged below.
    const auto before = container.read(parentRepositoryProvider);

    container.set(parentTestSchoolInEffect, QStringLiteral("B"));
    EXPECT_NE(container.read(parentRepositoryProvider), before) << "the repository is built again";
    EXPECT_EQ(parentIdsOf(container.read(parentListProvider)), QStringList({"pa-b"}));
    // pa-a is still stored, but under school A, so the repository for B answers as if it didn't
    // exist.
    const auto foreign = container.read(parentRepositoryProvider)->getParentById("pa-a");
    EXPECT_EQ(foreign.failure(), GenericFailure("Parent not found"));
}

TEST(ParentProviders, TheListAsksWithTheParametersAScreenSetsAndShowsAFailureAsItsError) {
    auto recording = std::make_shared<testing::ParentRegisterFake>();
    ParentProvidersEnvironment env({parentRepositoryProvider.overrideWithValue(recording)});
    ProviderContainer& container = env.container();
    {
        // The inner scope ends this subscription before the last check, which needs the parameters
        // unwatched.
        const Subscription watching = container.watch(parentListProvider, [](const auto&) {});
        EXPECT_TRUE(container.read(parentListProvider).hasValue());
        // Watching and then reading share one call to the repository.
        ASSERT_EQ(recording->asked.size(), 1u);
        EXPECT_EQ(recording->asked[0], ParentQueryParams{});

        ParentQueryParams archived;
        archived.archived = true;
        archived.searchQuery = QStringLiteral("rao");
        // The failure must be set first, because changing the parameters is what leads to the
        // second call.
        recording->failEveryCall(QStringLiteral("getParents"), ServerFailure(QStringLiteral("unavailable")));
        container.notifier(parentQueryParamsProvider).setParams(archived);
        const auto list = container.read(parentListProvider);
        ASSERT_EQ(recording->asked.size(), 2u);
        EXPECT_EQ(recording->asked[1], archived);
        ASSERT_TRUE(list.hasError());
        EXPECT_EQ(list.failure(), ServerFailure(QStringLiteral("unavailable")));
    }
    EXPECT_EQ(container.read(parentQueryParamsProvider), ParentQueryParams{})
        << "with nobody watching the parameters start again";
}

TEST(ParentProviders, TheSelectionTogglesInInsertionOrderAndClears) {
    ParentProvidersEnvironment env;
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(selectedParentsProvider, [](const auto&) {});
    auto& selection = container.notifier(selectedParentsProvider);
    selection.clear();
    EXPECT_TRUE(container.read(selectedParentsProvider).isEmpty());

    selection.toggle("b");
    selection.toggle("a");
    EXPECT_EQ(container.read(selectedParentsProvider), (QStringList{"b", "a"}));
    // Removing and adding again moves an id to the end: b, a becomes a, then a, b.
    selection.toggle("b");
    selection.toggle("b");
    EXPECT_EQ(container.read(selectedParentsProvider), (QStringList{"a", "b"}));
    selection.toggle("a");
    selection.toggle("a");
    EXPECT_EQ(container.read(selectedParentsProvider), (QStringList{"b", "a"}));

    selection.clear();
    EXPECT_TRUE(container.read(selectedParentsProvider).isEmpty());
}

} // namespace
} // namespace morvik
