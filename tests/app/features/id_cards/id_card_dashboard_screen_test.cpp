/*
 * Clicks the two tiles of the ID card dashboard and checks where each leads, finding a tile by its
 * title among the children of the harness's window.
 */
#include "app/features/id_cards/presentation/screens/id_card_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"

#include "id_cards_harness.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// Each tile replaces the dashboard with its page.
TEST(IdCardDashboardScreen, TilesGoToTheGeneratorAndTheVerification) {
    const std::vector<std::pair<QString, QString>> tiles{
        {"Generate ID Cards", "/dashboard/id-cards/generate"},
        {"QR Verification", "/dashboard/id-cards/verify"},
    };
    IdCardsHarness env;
    for (const auto& [title, location] : tiles) {
        SCOPED_TRACE(title.toStdString());
        // The click of the round before has left the dashboard, so it is opened again and its tile
        // looked up anew; a pointer kept from that round would belong to a page already replaced.
        env.go("/dashboard/id-cards");
        ASSERT_TRUE(env.page<IdCardDashboardScreen>());
        PrimaryContainerTile* tile = nullptr;
        for (PrimaryContainerTile* candidate : env.window->findChildren<PrimaryContainerTile*>())
            if (candidate->title() == title) tile = candidate;
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        drainEvents();
        EXPECT_EQ(env.location(), location);
        EXPECT_EQ(env.router().stack().size(), 1u);
    }
}

} // namespace
} // namespace morvik::testing
