/*
 * Fills the two sets of functions through which start-up and the root view reach the services. The
 * boot hooks capture the container and the plugin registry by reference, so both must outlive
 * them; the root view's hooks capture nothing and take the container with each call. Most of the
 * work is adapting: optional values become empty strings, and errors become failed futures. A hook
 * left unset tells its caller that the service is absent.
 */
#include "app/shell/app_hooks.h"

#include "app/shell/offline_stack_hooks.h"
#include "app/features/communication/presentation/outbound_queue_start.h"
#include "app/shell/push_hooks.h"

#include "app/core/desktop/application_desktop.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/push/push_background_handler.h"
#include "app/core/theme/appearance_binding.h"
#include "app/core/theme/appearance_providers.h"
#include "app/shell/auth_root_binding.h"
#include "app/core/session/session_providers.h"
#include "app/features/dashboard/presentation/dashboard_summary_refresher.h"

#include "morvik/platform/async_failure.h"
#include "morvik/platform/authentication.h"
#include "morvik/platform/engine_context.h"
#include "morvik/platform/plugin_names.h"
#include "morvik/platform/plugin_registry.h"
#include "morvik/platform/push_messaging.h"

namespace morvik {

BootHooks installedBootHooks(EngineContext& context, ProviderContainer& container) {
    PluginRegistry& registry = context.plugins();
    BootHooks hooks; // the preferences store is the process-wide one (BootSequence's default)
    hooks.initializeOfflineStack = [&container] { return initializeOfflineStack(container); };
    // Without the authentication plugin both cloud hooks stay empty, so start-up can tell a
    // missing service from a user who is signed out.
    if (registry.isAvailable(plugins::authentication)) {
        // The service is looked up on each call, not kept. When there is none, the answer is the
        // same as for nobody signed in.
        hooks.cloudUserSignedIn = [&registry] {
            Authentication* auth = defaultAuthentication(&registry);
            return auth && auth->currentUser().has_value();
        };
        // Both failures, no service and a refused sign-out, come back in the future and are not
        // thrown, so the caller handles one kind. signOut gives its result at once, so success is
        // a future that is already finished.
        hooks.signOutCloudUser = [&registry]() -> QFuture<void> {
            Authentication* auth = defaultAuthentication(&registry);
            if (!auth)
                return QtFuture::makeExceptionalFuture(
                    AsyncFailure(registry.unavailableReason(plugins::authentication)));
            const auto signedOut = auth->signOut();
            if (!signedOut) return QtFuture::makeExceptionalFuture(AsyncFailure(signedOut.error().message()));
            return QtFuture::makeReadyFuture();
        };
    }
    if (const auto push = registry.get<PushMessagingPlugin>(plugins::pushMessaging)) {
        // Nothing is registered yet: the message handler is set when start-up calls this hook.
        hooks.registerPushBackgroundHandler = [push, &registry] {
            push->setBackgroundMessageHandler(
                [&registry](const PushMessage& message) { pushBackgroundHandler(registry, message); });
        };
    }
    return hooks;
}

RootViewHooks installedRootViewHooks(EngineContext&) {
    RootViewHooks hooks;
    hooks.buildApplicationFrame = [](ProviderContainer& container) -> QWidget* {
        // Made without a parent; the root view's layout takes it over when build adds it. Each
        // call gives a new page stack over the container's router.
        return new RouterPageStack(container.read(appRouterProvider));
    };
    hooks.holdNavigation = [](ProviderContainer& container) {
        return container.read(appRouterProvider)->holdRefreshes();
    };
    hooks.themeMode = [](ProviderContainer& container) -> QString {
        return themeModeName(container.read(themeModeProvider));
    };
    hooks.bindThemes = [](ProviderContainer& container, QWidget& root) { return watchAppearance(container, root); };
    hooks.listenSignedIn = listenSignedInUsers;
    // No school in effect becomes an empty string, which the root view's bindSignedInUser reads as
    // a reason to use the user's own school.
    hooks.effectiveSchoolId = [](ProviderContainer& container) -> QString {
        return container.read(effectiveSchoolIdProvider).value_or(QString());
    };
    // Uses the same empty string for no school, which the root view's listener skips.
    hooks.listenEffectiveSchoolId = [](ProviderContainer& container, std::function<void(const QString&)> onChange) {
        return container.listen(
            effectiveSchoolIdProvider,
            [onChange = std::move(onChange)](const std::optional<QString>& id) { onChange(id.value_or(QString())); });
    };
    hooks.attachLifecycleObserver = attachLifecycleObserver;
    hooks.bindSchoolToSync = bindSchoolToSync;
    hooks.localStoreProblem = localStoreProblem;
    hooks.setupPush = setupPushAtStart;
    hooks.bindPushToUser = bindPushToSignedInUser;
    hooks.refreshDashboardSummaries = [](ProviderContainer& container, const SignedInUser& user) {
        return startDashboardSummaryRefresh(container, user.uid);
    };
    hooks.runOutboundQueue = [](ProviderContainer& container, const SignedInUser& user) {
        return startOutboundQueue(container, user.uid);
    };
    hooks.initializeDesktop = [](ProviderContainer& container) {
        const std::shared_ptr<ApplicationDesktop> desktop = container.read(applicationDesktopProvider);
        QFuture<void> started = initializeApplicationDesktop(desktop.get());
        // The frame takes the keys, the palette and the commands once the services are up.
        return started.then([&container, guard = std::weak_ptr<ApplicationDesktop>(desktop)] {
            // The desktop is held weakly, so if it is gone by the time the services are up,
            // nothing is published and the container is not touched. After a failed start this
            // step does not run, and the error passes on to the returned future.
            if (const std::shared_ptr<ApplicationDesktop> up = guard.lock())
                container.set(readyDesktopProvider, up->bootstrap());
        });
    };
    hooks.loadMasterData = [](ProviderContainer& container) {
        return container.read(masterDataServiceProvider)->ensureLoaded();
    };
    return hooks;
}

} // namespace morvik
