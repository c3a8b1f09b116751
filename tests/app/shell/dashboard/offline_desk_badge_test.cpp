/*
 * Checks that the offline badge follows the desk's connection. The first test drives an in-memory
 * offline stack through a failed and a successful cloud call and then a lost network, draining
 * events after each change so that the badge can react. The second gives the container no stack at
 * all and expects the badge to stay hidden.
 */
#include "app/shell/dashboard/offline_desk_badge.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/event_loop.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(OfflineDeskBadge, ShowsWhileTheDeskCannotReachTheCloud) {
    // Declared in order of dependence: the badge goes first at the end of the test, then the
    // container, the stack and finally the folder the stack was given.
    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    ASSERT_TRUE(offline.build());
    // The shared pointer is built on an empty owner, so it points at the stack without ever
    // deleting it; the stack belongs to `offline`, which outlives the container.
    ProviderContainer container({hybridOfflineBootstrapProvider.overrideWith(
        [&](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); })});
    OfflineDeskBadge badge(container);
    EXPECT_TRUE(badge.isHidden());

    offline.stack.connectivity().noteCloudOutcome(false);
    testing::drainEvents();
    EXPECT_FALSE(badge.isHidden());
    EXPECT_EQ(badge.text(), QStringLiteral("Offline"));
    offline.stack.connectivity().noteCloudOutcome(true);
    testing::drainEvents();
    EXPECT_TRUE(badge.isHidden());
    // Losing the network is enough by itself, although the last cloud outcome noted was a success.
    offline.network->set(false);
    testing::drainEvents();
    EXPECT_FALSE(badge.isHidden());
}

TEST(OfflineDeskBadge, StaysHiddenBeforeTheOfflineStackIsReady) {
    ProviderContainer container({hybridOfflineBootstrapProvider.overrideWithValue(nullptr)});
    OfflineDeskBadge badge(container);
    EXPECT_TRUE(badge.isHidden());
}

} // namespace
} // namespace morvik
