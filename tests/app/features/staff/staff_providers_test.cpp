/*
 * Tests the staff providers in a container with a signed-in user, or none, over a document
 * database and an offline stack. Staff documents are stored directly, then the list is read
 * through its provider, so the user's school and the query parameters have to reach the repository
 * on their own. The tests hold subscriptions while they read, because the state of the selection
 * and the query is dropped once nobody watches it.
 */
#include "app/features/staff/presentation/staff_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/features/staff/data/staff_dto.h"
#include "app/features/staff/data/staff_repository_impl.h"
#include "staff_fixtures.h"

#include "app/core/offline/memory_offline_stack.h"
#include "document_database/memory_document_database.h"
#include "support/signed_in_container.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class StaffProvidersEnvironment : public testing::SignedInContainer {
public:
    // The container is started in the constructor's body, when `folder` and `offline` already
    // exist and can be used by the override.
    explicit StaffProvidersEnvironment(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        start({hybridOfflineBootstrapProvider.overrideWith([this](Ref&) {
            // The pointer shares ownership of nothing and merely points at the stack, which
            // remains a member of this environment. An ordinary shared pointer would try to delete
            // that member.
            return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack);
        })});
    }

    // The school is added on top of the staff fields because it decides whose list the member
    // appears in.
    void storeStaff(const QString& id, const QString& schoolId) {
        DocumentMap data = staffToDocument(testing::sampleStaff(id));
        data.set("schoolId", schoolId);
        ASSERT_TRUE(documents().collection("staff").doc(id).set(data));
    }

    // Must stay declared before `offline`, whose initializer asks it for the path.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
};

// A list that is loading or failed gives "no value", so it cannot be mistaken for a list that is
// merely empty.
QStringList staffListIds(const AsyncValue<std::vector<Staff>>& list) {
    if (!list.hasValue()) return {"no value"};
    QStringList ids;
    for (const Staff& s : list.value())
        ids << s.id;
    return ids;
}

TEST(StaffProviders, TheRegisterIsTheSchoolsOnTheDatabaseAloneEvenWithTheStackReady) {
    StaffProvidersEnvironment env(AppUser{.uid = "admin", .role = UserRole::schoolAdmin, .schoolId = "A"});
    // With the offline stack built, the repository could have been a hybrid one; the cast below
    // shows that the plain database implementation is still chosen.
    ASSERT_TRUE(env.offline.build());
    env.storeStaff("sf-a", "A");
    env.storeStaff("sf-b", "B");
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(staffListProvider, [](const auto&) {});
    EXPECT_TRUE(std::dynamic_pointer_cast<StaffRepositoryImpl>(container.read(staffRepositoryProvider)));
    EXPECT_EQ(staffListIds(container.read(staffListProvider)), QStringList({"sf-a"}));

    StaffQueryParams archived;
    // The sample member is not archived, so asking for archived ones must empty the list. This
    // shows that the list follows a change of the parameters.
    archived.archived = true;
    container.notifier(staffQueryParamsProvider).setParams(archived);
    EXPECT_EQ(staffListIds(container.read(staffListProvider)), QStringList());
}

TEST(StaffProviders, SignedOutTheSchoolIsEmptyAndAFailedReadIsTheListsError) {
    // Nobody is signed in, and the member of school "A" must stay out of the list.
    StaffProvidersEnvironment env(std::nullopt);
    env.storeStaff("sf-a", "A");
    env.storeStaff("sf-none", "");
    ProviderContainer& container = env.container();
    const Subscription watching = container.watch(staffListProvider, [](const auto&) {});
    EXPECT_EQ(staffListIds(container.read(staffListProvider)), QStringList({"sf-none"}));

    DocumentMap broken = staffToDocument(testing::sampleStaff("sf-broken"));
    // Without its role the document cannot be read as a staff member. One such document turns the
    // whole list into an error; it is not skipped.
    broken.remove("role");
    broken.set("schoolId", "");
    ASSERT_TRUE(env.documents().collection("staff").doc("sf-broken").set(broken));
    // Forces a new read, since the earlier list was computed before the broken document was
    // stored.
    container.invalidate(staffListProvider);
    const auto failed = container.read(staffListProvider);
    ASSERT_TRUE(failed.hasError());
    EXPECT_EQ(failed.failure(), ServerFailure("\"role\" is not a text"));
}

TEST(StaffProviders, TheSelectionTogglesClearsAndStartsEmptyAgainAfterDisposal) {
    StaffProvidersEnvironment env(AppUser{.uid = "admin", .role = UserRole::schoolAdmin, .schoolId = "A"});
    ProviderContainer& container = env.container();
    {
        const Subscription watching = container.watch(selectedStaffsProvider, [](const auto&) {});
        const Subscription query = container.watch(staffQueryParamsProvider, [](const auto&) {});
        auto& selection = container.notifier(selectedStaffsProvider);
        // Toggling adds an absent id and removes a present one: after the three calls the
        // selection goes from sf-1 to sf-1 and sf-2, then to sf-2 alone.
        selection.toggle("sf-1");
        selection.toggle("sf-2");
        selection.toggle("sf-1");
        EXPECT_EQ(container.read(selectedStaffsProvider), QStringList({"sf-2"}));
        selection.clear();
        EXPECT_TRUE(container.read(selectedStaffsProvider).isEmpty());
        // Leaves both providers with a state that is not the default when the block ends,
        // otherwise the checks after it would prove nothing.
        selection.toggle("sf-3");
        StaffQueryParams searching;
        searching.searchQuery = QStringLiteral("meena");
        container.notifier(staffQueryParamsProvider).setParams(searching);
    }
    // New subscriptions after the old ones ended: both providers must start from their defaults
    // and not bring back sf-3 or the search for "meena".
    const Subscription watching = container.watch(selectedStaffsProvider, [](const auto&) {});
    const Subscription query = container.watch(staffQueryParamsProvider, [](const auto&) {});
    EXPECT_TRUE(container.read(selectedStaffsProvider).isEmpty());
    EXPECT_EQ(container.read(staffQueryParamsProvider), StaffQueryParams{});
}

} // namespace
} // namespace morvik
