/*
 * Checks how the session providers are bound to the sign-in state and the tenant context. The
 * first test walks one container from the user's own school through a preview to the sign-out; the
 * second looks at how an override given by a test is merged with the bindings.
 */
#include "app/features/auth/presentation/session_provider_overrides.h"

#include "app/core/session/session_providers.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/tenancy_hooks.h"

#include "support/event_loop.h"
#include "support/signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class SessionBindingEnvironment : public testing::SignedInContainer {
public:
    // Signs in an administrator of school A and drains the event loop, so a test can read the
    // derived session at once.
    SessionBindingEnvironment()
        : SignedInContainer(
              AppUser{.uid = QStringLiteral("admin"), .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")}) {
        start({});
        testing::drainEvents(); // the tenant context derives its first session
    }
};

TEST(SessionBindings, TheSessionFollowsTheSignInStateAndTheTenantContext) {
    SessionBindingEnvironment env;
    ProviderContainer& container = env.container();
    ASSERT_TRUE(container.read(signedInUserProvider));
    EXPECT_EQ(container.read(signedInUserProvider)->uid, "admin");
    EXPECT_EQ(container.read(effectiveSchoolIdProvider), QStringLiteral("A"));

    // The preview changes the effective school from A to B at once, with no events drained, while
    // the administrator stays signed in.
    container.notifier(tenantContextProvider)
        .openSchoolPreview(QStringLiteral("Beta"), QStringLiteral("BETA"), QStringLiteral("B"), QStringLiteral("t-b"));
    EXPECT_TRUE(container.read(tenantSessionProvider).isPreview);
    EXPECT_EQ(container.read(tenantSessionProvider).tenantId, QStringLiteral("t-b"));
    EXPECT_EQ(container.read(effectiveSchoolIdProvider), QStringLiteral("B"));

    env.auth().signOut();
    testing::drainEvents();
    EXPECT_EQ(container.read(signedInUserProvider), std::nullopt);
}

// A test's own override of a session provider replaces its binding rather than clashing with it.
TEST(SessionBindings, AnOwnOverrideReplacesTheBinding) {
    const std::vector<ProviderOverride> overrides = testing::withSessionBindings(
        {effectiveSchoolIdProvider.overrideWith([](Ref&) { return std::optional<QString>("Z"); })});
    // The sum has no extra entry: had the override been added beside the binding, the list would
    // be one longer.
    EXPECT_EQ(overrides.size(), sessionProviderOverrides().size() + tenancyHookOverrides().size());
    ProviderContainer container(overrides);
    EXPECT_EQ(container.read(effectiveSchoolIdProvider), QStringLiteral("Z"));
}

} // namespace
} // namespace morvik
