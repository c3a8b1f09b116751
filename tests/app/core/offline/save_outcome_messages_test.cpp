/*
 * Checks the texts shown after a save fails or is kept locally, once with an offline stack behind
 * the provider and once with none. Asking for a failure's message is more than a lookup: for an
 * unavailable server it also turns the stack's connectivity offline. The saved-on-desk notice
 * reads that state, so the order of the calls matters.
 */
#include "app/core/offline/save_outcome_messages.h"

#include "app/core/errors/failure.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/state/provider_container.h"

#include "app/core/offline/memory_offline_stack.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

class SaveOutcomeMessages : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(offline.build()); }

    testing::TemporaryFolder folder;
    testing::MemoryOfflineStack offline{folder.path()};
    // The shared_ptr aliases an empty one, so it points at the fixture's stack without owning it;
    // offline is declared earlier and so outlives the container.
    ProviderContainer container{{hybridOfflineBootstrapProvider.overrideWith(
        [this](Ref&) { return std::shared_ptr<HybridOfflineBootstrap>(std::shared_ptr<void>(), &offline.stack); })}};
};

TEST_F(SaveOutcomeMessages, AnUnreachableServerSaysNothingWasSavedAndTurnsTheDeskOffline) {
    const Failure unreachable = ServerFailure(QStringLiteral("unavailable: The document server cannot be reached"));
    // This comes first while the desk is still online: another failure code passes its own text
    // through and changes no state.
    EXPECT_EQ(saveFailureMessage(container, ServerFailure(QStringLiteral("permission-denied: no"))),
              QStringLiteral("permission-denied: no"));
    EXPECT_EQ(savedOnDeskNotice(container), std::nullopt);

    EXPECT_EQ(saveFailureMessage(container, unreachable),
              QStringLiteral("The server cannot be reached; nothing was saved. Try again."));
    EXPECT_FALSE(offline.stack.connectivity().online());
    EXPECT_EQ(savedOnDeskNotice(container),
              QStringLiteral("Saved on this desk; it will be sent when the server is back"));
}

TEST(SaveOutcomeMessagesWithoutStack, GiveTheServerMessageAndNoNotice) {
    ProviderContainer container({hybridOfflineBootstrapProvider.overrideWithValue(nullptr)});
    EXPECT_EQ(saveFailureMessage(container, ServerFailure(QStringLiteral("unavailable: down"))),
              QStringLiteral("The server cannot be reached; nothing was saved. Try again."));
    EXPECT_EQ(savedOnDeskNotice(container), std::nullopt);
}

} // namespace
} // namespace morvik
