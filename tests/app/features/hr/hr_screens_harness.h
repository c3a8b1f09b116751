#pragma once

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/clock_provider.h"
#include "app/features/hr/data/hr_employee_document.h"
#include "app/shell/routes/dashboard_areas.h"
#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

#include "support/event_loop.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

// Header only: the HR screen tests and the screenshot program share it.
namespace morvik::testing {

inline const QString hrScreensSchool = QStringLiteral("school-a");

inline AppUser hrScreensUser(UserRole role = UserRole::hrManager, const QString& uid = QStringLiteral("hr-1")) {
    return AppUser{.uid = uid, .email = uid + QStringLiteral("@school.in"), .role = role, .schoolId = hrScreensSchool};
}

// The HR area of the route table for `user`, under the application's access rules, without an offline
// stack, on the manual clock (7 March 2025, 09:00).
class HrScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    // `extra` overrides more providers (the file storage and the plugins of the documents screen).
    explicit HrScreensHarness(std::optional<AppUser> user = hrScreensUser(), QSize windowSize = {1000, 800},
                              std::vector<ProviderOverride> extra = {})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        std::vector<ProviderOverride> overrides{
            hybridOfflineBootstrapProvider.overrideWithValue(std::shared_ptr<HybridOfflineBootstrap>()),
            clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock_); }),
            appRouterProvider.overrideWith([](Ref& ref) {
                return std::make_shared<AppRouter>(std::vector<Route>{hrArea(ref.container())}, AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/hr"));
            })};
        for (ProviderOverride& added : extra)
            overrides.push_back(std::move(added));
        start(std::move(overrides));
        showWindow(windowSize);
    }

    // An employee of the school, stored past the rules.
    void storeEmployee(const QString& id, const QString& first, const QString& department,
                       const std::function<void(HrEmployee&)>& change = {}) {
        HrEmployee e;
        e.id = id;
        e.schoolId = hrScreensSchool;
        e.employeeCode = QStringLiteral("EMP-") + id;
        e.firstName = first;
        e.lastName = QStringLiteral("Rao");
        e.department = department;
        e.designation = QStringLiteral("Teacher");
        e.joiningDate = QDateTime(QDate(2025, 3, 7), QTime(9, 0));
        e.status = EmployeeStatus::active;
        if (change) change(e);
        if (!service().collection(collections::hrEmployees).doc(id).set(hrEmployeeToDocument(e))) std::abort();
    }

    ManualClock clock_{QDateTime(QDate(2025, 3, 7), QTime(9, 0))};
};

inline QStringList hrShownTexts(const QWidget& root) {
    QStringList texts;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root) && !label->text().isEmpty()) texts << label->text();
    return texts;
}

// A click whose consequences the test lets happen later.
inline void hrClickNoDrain(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
}

inline void hrClick(QWidget& target) {
    QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
    drainEvents();
}

} // namespace morvik::testing
