#pragma once

#include "app/shell/dashboard/dashboard_frame_builder.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"

#include "support/signed_in_container.h"

#include <QtWidgets/QLabel>

#include <memory>
#include <optional>
#include <vector>

// Header only: the frame's tests (core_tests) and the notification count's (app_tests) share it.
namespace morvik::testing {

inline AppUser userWithRole(UserRole role) {
    return AppUser{.uid = QStringLiteral("u-") + userRoleString(role),
                   .email = QStringLiteral("asha@alpha.school"),
                   .firstName = QStringLiteral("Asha"),
                   .lastName = QStringLiteral("Rao"),
                   .role = role};
}

// Pages of the test tree: labels named after their location.
inline QWidget* locationLabel(const RouteState& state) {
    auto* label = new QLabel(state.matchedLocation);
    label->setObjectName(state.matchedLocation);
    return label;
}

// Every "/dashboard/<area>[/<page>[/<detail>]]" inside the real frame, and "/login" outside it.
inline std::vector<Route> shellTestRoutes(ProviderContainer& container) {
    const Route detail{.pattern = QStringLiteral(":detail"), .page = locationLabel};
    const Route page{.pattern = QStringLiteral(":page"), .page = locationLabel, .children = {detail}};
    const Route area{.pattern = QStringLiteral("/dashboard/:area"), .page = locationLabel, .children = {page}};
    return {
        Route{.pattern = QStringLiteral("/login"), .page = locationLabel},
        Route{.pattern = QString(), .frame = dashboardFrameBuilder(container), .children = {area}},
    };
}

// A container for the frame: the signed-in container with a router without a gate over shellTestRoutes
// starting at `location`.
class ShellEnvironment : public SignedInContainer {
public:
    explicit ShellEnvironment(std::optional<AppUser> user,
                              const QString& location = QStringLiteral("/dashboard/library"))
        : SignedInContainer(std::move(user)) {
        start({appRouterProvider.overrideWith([location](Ref& ref) {
            return std::make_shared<AppRouter>(shellTestRoutes(ref.container()), AppRouter::Redirect{}, location);
        })});
    }

    AppRouter& router() { return *container().read(appRouterProvider); }
    QString location() { return router().current().state.matchedLocation; }
};

} // namespace morvik::testing
