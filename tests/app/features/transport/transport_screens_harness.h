/*
 * Runs the transport pages as a small routed application for one signed-in user, so that a test
 * can store records, go to a location and look at the page shown there. The constructor hands its
 * provider overrides to start(), among them a router built from the real transport pages, and
 * shows the window last, when the container behind those pages is running. Test records are
 * written and counted through the document service directly, without passing through a page. Both
 * the user and the school may be left out, which gives the signed-out state.
 */
#pragma once

#include "app/core/navigation/feature_navigation.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/transport/presentation/transport_routes.h"
#include "transport_fixtures.h"

#include "support/event_loop.h"
#include "support/record_list_driving.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

// Header only: the transport screen tests and their screenshot program share it.
namespace morvik::testing {

inline const QString transportHome = QStringLiteral("/dashboard/facilities/transport");

// The transport pages of school A in a window under the application's access rules, with the pages
// they lead to outside the area showing their location.
class TransportScreens : public RuledDocuments, public RoutedScreens {
public:
    explicit TransportScreens(std::optional<AppUser> user = AppUser{.uid = "tm-1",
                                                                    .role = UserRole::transportManager,
                                                                    .schoolId = transportSchoolA},
                              std::optional<QString> school = transportSchoolA)
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        // The school is captured by value because the provider may be built after the constructor
        // has returned, when a reference to the parameter would dangle.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&clock_),
               effectiveSchoolIdProvider.overrideWith([school](Ref&) { return school; }),
               appRouterProvider.overrideWith([](Ref& ref) {
                   ProviderContainer& container = ref.container();
                   std::vector<Route> routes{
                       {.pattern = "/dashboard/facilities/transport",
                        .page = transportDashboardPage(container),
                        .children = {{.pattern = "vehicles", .page = transportVehiclesPage(container)},
                                     {.pattern = "drivers", .page = transportDriversPage(container)},
                                     {.pattern = "routes", .page = transportRoutesPage(container)},
                                     {.pattern = "assignments", .page = transportAssignmentsPage(container)},
                                     {.pattern = "workflow", .page = transportWorkflowPage(container)},
                                     {.pattern = "reports", .page = transportReportsPage(container)}}},
                       locationLabelRoute("/dashboard/communications/compose"),
                       locationLabelRoute("/dashboard/notifications")};
                   for (const char* label : {"Push Arrival Alerts", "Parent Live Bus Tracking", "Driver Mobile App",
                                             "Geo-fencing & Alerts"}) {
                       // A route pattern holds no query, so everything from the '?' on is cut off:
                       // "/a/b?x=1" becomes "/a/b".
                       const QString path =
                           FeatureNavigation::resolveRoute(QString::fromUtf8(label)).section('?', 0, 0);
                       // An empty path leads nowhere, and a path under transportHome already has
                       // its real page in the tree above.
                       if (!path.isEmpty() && !path.startsWith(transportHome))
                           routes.push_back(locationLabelRoute(path));
                   }
                   return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{}, transportHome);
               })});
        showWindow({1000, 700});
    }

    void put(const QString& collection, const QString& id, const Json& form) {
        // A failed write marks the test as failed but lets it run on, so later failures may only
        // follow from this one.
        EXPECT_TRUE(service().collection(collection).doc(id).set(documentMapFromJson(form)));
    }
    qsizetype count(const QString& collection) const {
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        // A failed read gives -1, which cannot be mistaken for the 0 of an empty collection.
        return snapshot ? snapshot->size() : -1;
    }

private:
    ManualClock clock_{QDateTime(QDate(2025, 3, 1), QTime(9, 0))};
};

} // namespace morvik::testing
