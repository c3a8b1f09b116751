/*
 * Checks that the provider for the program's master data starts out as loading and turns true once
 * the event loop has let the load finish. Watchers must have been told by then, and the service
 * from the same container must answer a PIN code query.
 */
#include "app/core/master_data/master_data_providers.h"

#include "app/core/master_data/master_data_service.h"
#include "app/core/state/provider_container.h"

#include "support/console_capture.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

TEST(MasterDataReadyProvider, TurnsTrueOnceTheProgramsMasterDataIsLoaded) {
    testing::ConsoleCapture console;
    ProviderContainer container;
    std::vector<AsyncValue<bool>> seen;
    const Subscription watching =
        container.listen(masterDataReadyProvider, [&](const AsyncValue<bool>& ready) { seen.push_back(ready); });
    EXPECT_TRUE(container.read(masterDataReadyProvider).isLoading());

    ASSERT_TRUE(testing::waitForEventsUntil([&] { return container.read(masterDataReadyProvider).hasValue(); }));
    EXPECT_TRUE(container.read(masterDataReadyProvider).value());
    EXPECT_FALSE(seen.empty()) << "watchers hear of it";
    EXPECT_FALSE(container.read(masterDataServiceProvider)->lookupPincode(QStringLiteral("110001")).empty());
}

} // namespace
} // namespace morvik
