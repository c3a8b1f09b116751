#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtTest/QTest>

#include <optional>
#include <vector>

// Header only: the teacher and staff portals' screen tests and the screenshot program share it.
namespace morvik::testing {

inline const QString deskPortalSchool = QStringLiteral("school-a");

inline AppUser deskPortalUser(UserRole role, const QString& uid, const QString& first = QStringLiteral("Asha"),
                              const QString& last = QStringLiteral("Rao")) {
    return AppUser{.uid = uid,
                   .email = first.toLower() + QStringLiteral(".") + last.toLower() + QStringLiteral("@school.in"),
                   .firstName = first,
                   .lastName = last,
                   .role = role,
                   .schoolId = deskPortalSchool};
}

// The places outside the two portals that their pages lead to, each a page showing its location.
inline const QStringList deskPortalTargets{QStringLiteral("/dashboard/attendance/students"),
                                           QStringLiteral("/dashboard/academics/homework"),
                                           QStringLiteral("/dashboard/academics/examination"),
                                           QStringLiteral("/dashboard/chat"),
                                           QStringLiteral("/dashboard/admissions"),
                                           QStringLiteral("/dashboard/financials"),
                                           QStringLiteral("/dashboard/library"),
                                           QStringLiteral("/dashboard/hr/payroll"),
                                           QStringLiteral("/idle")};

// The teacher and staff portals as the shell builds them, and the pages they lead to, for `user` of
// school A under the application's access rules on `backend` (no offline stack); the test arranges what
// is stored past the rules. The clock stands on 7 March 2025 at 09:00. `overrides` add to the test's.
class DeskPortalScreens : public RuledDocuments, public RoutedScreens {
public:
    explicit DeskPortalScreens(std::optional<AppUser> user, const BackendKind& backend = memoryBackend(),
                               std::vector<ProviderOverride> overrides = {}, QSize windowSize = {1000, 800})
        : RuledDocuments(user, backend), RoutedScreens(user, asSignedInUser()) {
        overrides.insert(overrides.begin(),
                         {hybridOfflineBootstrapProvider.overrideWithValue(nullptr),
                          clockProvider.overrideWithValue(static_cast<const Clock*>(&deskClock)),
                          appRouterProvider.overrideWith([](Ref& ref) {
                              ProviderContainer& container = ref.container();
                              std::vector<Route> routes{teacherPortalArea(container), staffPortalArea(container)};
                              for (const QString& target : deskPortalTargets)
                                  routes.push_back(locationLabelRoute(target));
                              return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                                 QStringLiteral("/idle"));
                          })});
        start(std::move(overrides));
        showWindow(windowSize);
        drainEvents();
    }

    ManualClock deskClock{QDateTime(QDate(2025, 3, 7), QTime(9, 0))};
};

inline void deskPortalClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
