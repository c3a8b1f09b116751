/*
 * Checks which school id the inventory features resolve for a session. Each case builds its own
 * signed-in container, in which the effective school provider is replaced by one that watches a
 * plain state provider. The test therefore sets the school in effect by hand and then reads the
 * resolved id.
 */
#include "app/features/inventory/presentation/inventory_providers.h"

#include "app/core/session/session_providers.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const StateProvider<std::optional<QString>>
    inventoryTestSchoolInEffect([](Ref&) -> std::optional<QString> { return std::nullopt; },
                                "inventoryTestSchoolInEffect");

class InventorySchoolEnvironment : public testing::SignedInContainer {
public:
    explicit InventorySchoolEnvironment(std::optional<AppUser> user) : SignedInContainer(std::move(user)) {
        // The override watches the state instead of reading it once, so a school set after start
        // still reaches the provider under test.
        start({effectiveSchoolIdProvider.overrideWith(
            [](Ref& ref) -> std::optional<QString> { return ref.watch(inventoryTestSchoolInEffect); })});
    }
};

TEST(InventorySchoolIdProvider, FollowsTheSchoolInEffectThenTheRoleThenTheUsersOwnSchool) {
    struct Case {
        const char* name;
        std::optional<AppUser> user;
        std::optional<QString> inEffect;
        std::optional<QString> expected;
    };
    // The leading blank in the school id has to come back unchanged, because the id is not
    // trimmed.
    const AppUser storekeeper{
        .uid = "u-1", .role = UserRole::inventoryManager, .schoolId = QStringLiteral(" school-a")};
    const AppUser platform{.uid = "root", .role = UserRole::superAdmin, .schoolId = std::nullopt};
    // Signed out gives no school even with school-b in effect. An optional holding an empty string
    // is not nullopt, yet both must fall through to the role.
    const std::vector<Case> cases{
        {"signed out", std::nullopt, QStringLiteral("school-b"), std::nullopt},
        {"the school in effect wins over the role", platform, QStringLiteral("school-b"), QStringLiteral("school-b")},
        {"a super administrator previewing no school", platform, std::nullopt, QStringLiteral("SUPERADMIN_SCHOOL")},
        {"an empty school in effect counts as none", platform, QString(), QStringLiteral("SUPERADMIN_SCHOOL")},
        {"the user's own school as stored", storekeeper, std::nullopt, QStringLiteral(" school-a")},
        {"a user without a school", AppUser{.uid = "u-2", .role = UserRole::teacher}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InventorySchoolEnvironment environment(c.user);
        environment.container().set(inventoryTestSchoolInEffect, c.inEffect);
        EXPECT_EQ(environment.container().read(inventorySchoolIdProvider), c.expected);
    }
}

} // namespace
} // namespace morvik
