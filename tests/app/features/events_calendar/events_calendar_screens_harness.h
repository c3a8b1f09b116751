/*
 * Runs the events pages in a real window under a router, on the database backend given as the test
 * parameter. A test calls open() first, which builds the environment and navigates; the other
 * helpers reach through that environment to the router, the pages, the providers and the stored
 * documents. The router is built from the same container that container() returns, so a provider
 * invalidated by a test is the one the pages use.
 */
#pragma once

#include "app/features/events_calendar/presentation/events_calendar_routes.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/communication/presentation/notification_providers.h"
#include "app/features/events_calendar/presentation/events_calendar_providers.h"

#include "support/event_loop.h"
#include "support/scoped_time_zone.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

// Header only: the events and notification screen tests share this harness.
namespace morvik::testing {

// The events pages under their routes for user-a of school A, with a stand-in for the school calendar,
// over each document database backend.
class EventsScreensTest : public ::testing::TestWithParam<BackendKind> {
protected:
    // The backend is checked before the test body, and so before open() builds an environment on
    // it.
    void SetUp() override { skipWhereBackendCannotStart(GetParam()); }
    // A second call replaces the environment, so pointers to pages or widgets taken from the
    // earlier one must not be used afterwards.
    void open(const QString& location) {
        env_ = std::make_unique<Environment>(GetParam());
        go(location);
    }

    QString location() { return env_->location(); }
    void go(const QString& to) { env_->go(to); }
    template <class Screen> Screen* page() { return env_->page<Screen>(); }
    QString snackMessage() { return env_->snackMessage(); }
    // Searches the descendants of the slot's content and takes the first label found. Without
    // content or without a label below it the result is an empty string, which a comparison
    // reports as a plain mismatch.
    QString shownText(ContentSlot& slot) {
        auto* label = slot.content() ? slot.content()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // The database past the rules, to arrange and inspect what is stored.
    DocumentDatabase documents() { return env_->service(); }
    ProviderContainer& container() { return env_->container(); }

    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(documents().collection(collection).doc(id).set(data));
    }

private:
    // A teacher of school A under the application's access rules.
    class Environment : public testing::RuledDocuments, public testing::RoutedScreens {
    public:
        explicit Environment(const BackendKind& backend)
            : Environment(AppUser{.uid = "user-a", .role = UserRole::teacher, .schoolId = QStringLiteral("A")},
                          backend) {}
        // Bases are built in the order they are declared, so the documents are ready before the
        // arguments for RoutedScreens are evaluated.
        Environment(const AppUser& user, const BackendKind& backend)
            : RuledDocuments(user, backend), RoutedScreens(user, asSignedInUser()) {
            // Replaces the router with one that knows just these pages. The two child patterns are
            // relative to their parent, so "list" is reached as /dashboard/events/list.
            start({appRouterProvider.overrideWith([](Ref& ref) {
                ProviderContainer& container = ref.container();
                std::vector<Route> routes{
                    {.pattern = "/dashboard/events",
                     .page = calendarDashboardPage(container),
                     .children = {{.pattern = "list", .page = eventListPage(container)},
                                  {.pattern = "notifications", .page = notificationCenterPage(container)}}},
                    testing::locationLabelRoute("/dashboard/calendar/view")};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/events"));
            })});
            // Comes after start(), so the window is shown once the router override is in place.
            showWindow({900, 700});
        }
    };

    std::unique_ptr<Environment> env_;
};

} // namespace morvik::testing
