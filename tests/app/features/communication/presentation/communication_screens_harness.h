#pragma once

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/data/notice_dto.h"
#include "app/features/communication/data/notice_lifecycle_dto.h"
#include "app/shell/routes/dashboard_areas.h"

#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

namespace morvik::testing {

inline const QString communicationScreensSchool = QStringLiteral("school-a");

inline AppUser communicationScreensUser(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .email = QStringLiteral("reader@school.test"),
                   .role = role,
                   .schoolId = communicationScreensSchool};
}

// The inbox and the notification centre under their routes for a user of school A (the school in effect),
// over an in-memory cloud under the application's access rules, on the manual clock (1 June 2026, 09:00).
// Other locations are labels showing themselves. `overrides` add to these (a fake service, say).
class CommunicationScreensHarness : public RuledDocuments, public RoutedScreens {
public:
    explicit CommunicationScreensHarness(std::optional<AppUser> user, std::vector<ProviderOverride> overrides = {})
        : RuledDocuments(user), RoutedScreens(user, asSignedInUser()) {
        overrides.insert(overrides.begin(),
                         {effectiveSchoolIdProvider.overrideWith(
                              [](Ref&) { return std::optional<QString>(communicationScreensSchool); }),
                          clockProvider.overrideWith([this](Ref&) { return static_cast<const Clock*>(&clock()); }),
                          appRouterProvider.overrideWith([](Ref& ref) {
                              ProviderContainer& container = ref.container();
                              std::vector<Route> routes{communicationsArea(container), notificationsArea(container),
                                                        locationLabelRoute(QStringLiteral("/dashboard/home")),
                                                        locationLabelRoute(QStringLiteral("/dashboard/fees"))};
                              return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                                 QStringLiteral("/dashboard/home"));
                          })});
        start(std::move(overrides));
        showWindow({1000, 760});
    }

    // A notice of school A, with a lifecycle when given.
    QString storeNotice(Notice notice, std::optional<NoticeLifecycle> lifecycle = std::nullopt) {
        auto added =
            service().collection(QStringLiteral("notices")).add(noticeToDocument(notice, communicationScreensSchool));
        EXPECT_TRUE(added);
        if (!added) return {};
        if (lifecycle) {
            lifecycle->noticeId = added->id();
            EXPECT_TRUE(service()
                            .collection(QStringLiteral("notice_lifecycle"))
                            .doc(added->id())
                            .set(documentMapFromJson(noticeLifecycleToMap(*lifecycle))));
        }
        return added->id();
    }
    void storeNotification(const QString& id, const QString& userId, DocumentMap fields) {
        fields.set(QStringLiteral("userId"), userId);
        fields.set(QStringLiteral("schoolId"), communicationScreensSchool);
        EXPECT_TRUE(service().collection(QStringLiteral("notifications")).doc(id).set(fields));
    }
    DocumentMap storedNotification(const QString& id) {
        auto document = service().collection(QStringLiteral("notifications")).doc(id).get();
        return document && document->exists() ? document->data() : DocumentMap{};
    }
};

} // namespace morvik::testing
