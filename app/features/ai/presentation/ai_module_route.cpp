/*
 * Pushes the page for a route text on the app's router, after aiModuleLocation has replaced the
 * two texts that differ, and does nothing when there is no router.
 */
#include "app/features/ai/presentation/ai_module_route.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"

namespace morvik {

QString aiModuleLocation(const QString& route) {
    // The match is exact, so a longer path below this one passes unchanged.
    if (route == QLatin1String("/dashboard/transport")) return QStringLiteral("/dashboard/facilities/transport");
    if (route == QLatin1String("/dashboard/examinations")) return QStringLiteral("/dashboard/academics/examination");
    return route;
}

void openAiModule(ProviderContainer& container, const QString& route) {
    if (const auto router = container.read(appRouterProvider)) router->push(aiModuleLocation(route));
}

} // namespace morvik
