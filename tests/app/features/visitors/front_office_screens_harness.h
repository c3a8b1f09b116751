/*
 * Builds one signed-in application window for widget tests: a document store under the access
 * rules, a router holding the front-office pages, and a clock that stands still. A test creates
 * the environment for a user, puts records in with store(), moves to a path with go() and inspects
 * the page found there. Paths that leave the front office end in plain labels showing their
 * location, so navigation can be checked without building those screens. The free helper and the
 * two sample users serve the same tests.
 */
#pragma once

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/desk_dashboard.h"
#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/facilities/presentation/facility_routes.h"
#include "app/features/helpdesk/presentation/helpdesk_routes.h"
#include "app/features/support/presentation/support_routes.h"
#include "app/features/visitors/presentation/visitors_routes.h"

#include <morvik/platform/clock.h>

#include "support/event_loop.h"
#include "support/record_list_driving.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

// Header only: the screen tests of the visitor desk, helpdesk, support desk and facilities lists share it.
namespace morvik::testing {

// The front-office areas under their routes, with the pages their tiles and shortcuts lead to outside them
// as labels of their location, over the application's access rules in memory.
class FrontOfficeEnvironment : public RuledDocuments, public RoutedScreens {
public:
    // RuledDocuments comes first in the base list and so is constructed before RoutedScreens,
    // whose arguments call asSignedInUser(). Without a previewed school the application's own
    // provider decides which school is in effect; with one, that choice is replaced.
    FrontOfficeEnvironment(const AppUser& user, std::optional<QString> previewed = std::nullopt,
                           QSize size = {1000, 700}, const BackendKind& backend = memoryBackend())
        : RuledDocuments(user, backend), RoutedScreens(user, asSignedInUser()) {
        // The clock member is declared further down but is already initialised when this body
        // runs, so its address is valid here. The provider receives the pointer, so the screens
        // read this very object.
        std::vector<ProviderOverride> overrides{
            clockProvider.overrideWithValue(&clock), appRouterProvider.overrideWith([](Ref& ref) {
                // The routes are built inside the override because each page factory needs the
                // container that is asking for the router, and that container is not at hand in
                // the constructor.
                ProviderContainer& container = ref.container();
                std::vector<Route> routes{
                    {.pattern = "/dashboard/facilities/visitors",
                     .page = visitorsDashboardPage(container),
                     .children = {{.pattern = "register", .page = visitorRegisterPage(container)},
                                  {.pattern = "gate-pass", .page = gatePassPage(container)},
                                  {.pattern = "staff-exit", .page = staffExitPage(container)},
                                  {.pattern = "reports", .page = visitorReportsPage(container)}}},
                    locationLabelRoute("/dashboard/facilities/transport/reports"),
                    locationLabelRoute("/dashboard/facilities/transport"),
                    {.pattern = "/dashboard/facilities",
                     .page = facilitiesDashboardPage(container),
                     .children = {{.pattern = "hostel", .page = hostelListPage(container)}}},
                    {.pattern = "/dashboard/helpdesk",
                     .page = helpdeskDashboardPage(container),
                     .children = {{.pattern = "complaints", .page = complaintRegisterPage(container)},
                                  {.pattern = "suggestions", .page = suggestionBoxPage(container)},
                                  {.pattern = "service-requests", .page = serviceRequestsPage(container)},
                                  {.pattern = "reports", .page = helpdeskReportsPage(container)}}},
                    {.pattern = "/dashboard/support",
                     .page = supportDashboardPage(container),
                     .children = {{.pattern = "tickets", .page = ticketListPage(container)},
                                  {.pattern = "faqs", .page = faqListPage(container)}}},
                    locationLabelRoute("/dashboard/attendance/qr"),
                    locationLabelRoute("/dashboard/attendance/face"),
                    locationLabelRoute("/dashboard/communications/compose"),
                    locationLabelRoute("/dashboard/notifications"),
                    locationLabelRoute("/dashboard/ai")};
                // Tests call go() with their own path before they look at a page, so they do not
                // depend on the support location given here.
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/support"));
            })};
        // The lambda takes its own copy of the school, because it can be called long after the
        // constructor's argument is gone.
        if (previewed)
            overrides.push_back(effectiveSchoolIdProvider.overrideWith(
                [school = *previewed](Ref&) -> std::optional<QString> { return school; }));
        // The list is moved away here, so every override has to be in it before this line.
        start(std::move(overrides));
        showWindow(size);
    }

    // ASSERT_TRUE returns from this helper only. The failure is recorded, but the calling test
    // goes on with its next line.
    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(service().collection(collection).doc(id).set(data)) << collection.toStdString();
    }
    // "Now" for the screens: the records they make are stamped with it.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(10, 15))};

    // The stored ids of a collection, to show that nothing was written.
    QStringList storedIds(const QString& collection) {
        // A function that returns a value cannot use ASSERT macros, so a failed read is recorded
        // by EXPECT_TRUE and answered with an empty list.
        QStringList ids;
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        if (snapshot)
            for (const DocumentSnapshot& document : *snapshot)
                ids << document.id();
        return ids;
    }
    // The text of the page's label when it is a location page.
    QString shownLocationLabel() {
        // The cast gives null for a page that is not a QLabel, and the result is then a null
        // string.
        auto* label = qobject_cast<QLabel*>(window->currentPage());
        return label ? label->text() : QString();
    }
};

// Sends a real mouse click to the middle of the widget, then lets the pending events run so that
// navigation has happened on return. The click may replace the page, so fetch widgets from the
// environment again afterwards.
inline void tap(QWidget& widget) {
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
    drainEvents();
}

// Both users belong to school A; records stored for another school must stay out of their lists.
inline const AppUser frontOfficeAdmin{.uid = "admin-a", .role = UserRole::schoolAdmin, .schoolId = QStringLiteral("A")};
inline const AppUser frontOfficeReceptionist{
    .uid = "desk-a", .role = UserRole::receptionist, .schoolId = QStringLiteral("A")};

} // namespace morvik::testing
