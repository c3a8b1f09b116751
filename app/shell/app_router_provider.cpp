/*
 * Builds the application's router and the overrides that install it. appRouter puts the current
 * sign-in state and tenant session into a RouterRefreshListenable, builds the router on it, then
 * subscribes to both providers so that later changes reach the same object. shellProviderOverrides
 * gathers this builder with the session, reporting, collection, settings and tenancy bindings into
 * the one list for the container.
 */
#include "app/shell/app_router_provider.h"

#include "app/core/reporting/reporting_user.h"
#include "app/core/router/app_routes.h"
#include "app/core/session/session_providers.h"
#include "app/core/router/router_refresh_listenable.h"
#include "app/core/utils/boot_line.h"
#include "app/core/utils/stack_trace.h"
#include "app/shell/routes/app_route_table.h"
#include "app/shell/collection_specs.h"
#include "app/shell/tenancy_hooks.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/auth/presentation/session_provider_overrides.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/features/settings/presentation/settings_providers.h"

#include <exception>

namespace morvik {
namespace {

// Runs `read` and turns a std::exception into a boot line with the stack trace. A provider that
// fails then leaves its part of the listenable unseeded, and the router is still built.
template <class Read> void seedOrTrace(const char* what, Read&& read) {
    try {
        read();
    } catch (const std::exception& error) {
        writeBootLine(QStringLiteral("appRouter: reading %1 failed: %2\n%3")
                          .arg(QLatin1String(what), QString::fromUtf8(error.what()), currentStackTrace()));
    }
}

} // namespace

const Provider<std::shared_ptr<const std::vector<Route>>> appRouteTreeProvider(
    [](Ref& ref) { return std::make_shared<const std::vector<Route>>(appRouteTable(ref.container())); },
    "appRouteTreeProvider");

std::shared_ptr<AppRouter> appRouter(Ref& ref) {
    writeBootLine(QStringLiteral("appRouter: ENTER"));
    auto listenable = std::make_shared<RouterRefreshListenable>();

    writeBootLine(QStringLiteral("appRouter: seeding sign-in state and tenant session"));
    // Seeded before the router is built, so that it starts from the state the providers hold now
    // and not from an empty one.
    seedOrTrace("authProvider", [&] { listenable->storeAuth(ref.read(authProvider)); });
    seedOrTrace("tenantContextProvider", [&] { listenable->storeSession(ref.read(tenantContextProvider)); });
    writeBootLine(QStringLiteral("appRouter: sign-in state %1").arg(authKindText(listenable->auth())));

    writeBootLine(QStringLiteral("appRouter: building the router at %1").arg(AppRoutes::splash));
    // The route tree is read outside seedOrTrace: there is no router without routes, so an
    // exception here leaves the function.
    auto router = makeGatedRouter(*ref.read(appRouteTreeProvider), listenable);

    // The subscriptions live with this provider, as long as the router.
    ref.listen(authProvider, [listenable](const AuthState& auth) {
        writeBootLine(QStringLiteral("appRouter: sign-in state changed to %1").arg(authKindText(auth)));
        listenable->storeAuth(auth);
    });
    // Both listeners share ownership of the listenable, so it stays valid while either
    // subscription lives.
    ref.listen(tenantContextProvider,
               [listenable](const TenantSession& session) { listenable->storeSession(session); });
    return router;
}

namespace {

// The report commands run as the signed-in user, with the school in effect, read when a command runs.
ReportingUserSource reportingUserSource(Ref& ref) {
    // The returned function keeps the container's address, not `ref`, so the container has to
    // outlive it.
    ProviderContainer* container = &ref.container();
    return [container]() -> std::optional<ReportingUser> {
        const std::optional<AppUser> user = container->read(authProvider).signedInUser();
        if (!user) return std::nullopt;
        return ReportingUser{user->uid, userRoleString(user->role), container->read(effectiveSchoolIdProvider)};
    };
}

} // namespace

std::vector<ProviderOverride> shellProviderOverrides() {
    std::vector<ProviderOverride> overrides = sessionProviderOverrides();
    // appRouter is handed over as a function; it is not called here.
    overrides.push_back(appRouterProvider.overrideWith(appRouter));
    overrides.push_back(reportingUserSourceProvider.overrideWith(reportingUserSource));
    overrides.push_back(collectionSpecsOverride());
    overrides.push_back(schoolSettingSourceOverride());
    for (ProviderOverride& binding : tenancyHookOverrides())
        overrides.push_back(std::move(binding));
    return overrides;
}

} // namespace morvik
