/*
 * Translates the route texts of the advice into page paths and pushes the resulting page on the
 * app's router.
 */
#include "app/features/ai/presentation/ai_module_routes.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"

namespace morvik {

QString aiModuleOpenPath(const QString& route) {
    // Whole texts are compared, case included, so a variant with a trailing slash falls through to
    // the last return unchanged.
    if (route == QLatin1String("/dashboard/transport")) return QStringLiteral("/dashboard/facilities/transport");
    if (route == QLatin1String("/dashboard/examinations")) return QStringLiteral("/dashboard/academics/examination");
    return route;
}

void openAiModule(ProviderContainer& container, const QString& route) {
    container.read(appRouterProvider)->push(aiModuleOpenPath(route));
}

} // namespace morvik
