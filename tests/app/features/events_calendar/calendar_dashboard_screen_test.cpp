/*
 * Checks the hub page of the events area: which tiles it shows, in which order and with which
 * icons, and what a click on each one does. The test runs once for each database backend through
 * the shared EventsScreensTest fixture.
 */
#include "app/features/events_calendar/presentation/calendar_dashboard_screen.h"

#include "events_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::EventsScreensTest;

TEST_P(EventsScreensTest, TheDashboardsTilesLeadToTheirPagesAndBroadcastOnlyTellsSo) {
    open("/dashboard/events");
    auto* dashboard = page<CalendarDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    QStringList tiles;
    for (HubDashboardCard* tile : dashboard->findChildren<HubDashboardCard*>())
        tiles << tile->options().title + ":" + tile->options().icon;
    EXPECT_EQ(tiles, QStringList({"Notification Center:notifications", "Broadcast Message:campaign",
                                  "School Calendar:calendar_today", "Event List:event"}));
    // The page is looked up at each tap, as navigation may have replaced the one found before.
    const auto tap = [this](const QString& title) {
        for (HubDashboardCard* tile : page<QWidget>()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
    };
    tap("Broadcast Message");
    EXPECT_EQ(snackMessage(), "Opening Broadcast Dialog...");
    EXPECT_EQ(location(), "/dashboard/events");
    // Each round starts from the dashboard again, because the tap before it left that page.
    for (const auto& [title, target] : {std::pair{"Notification Center", "/dashboard/events/notifications"},
                                        std::pair{"School Calendar", "/dashboard/calendar/view"},
                                        std::pair{"Event List", "/dashboard/events/list"}}) {
        go("/dashboard/events");
        tap(title);
        EXPECT_EQ(location(), target) << title;
    }
}

// A parameterised suite runs only where it is instantiated, so tests in other files of the same
// program that use this fixture get their backends here too.
INSTANTIATE_TEST_SUITE_P(Backends, EventsScreensTest,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                           testing::postgresBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
