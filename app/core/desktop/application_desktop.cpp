/*
 * Builds the running program's desktop and takes it down in a fixed order. The provider gathers
 * the plugins, the offline stack and the other sources, and the constructor has them made into
 * options that refer to the observer and delays it has just created. Teardown may start from the
 * quit signal, from the application deleting its child or from the last shared pointer; each way
 * ends in release(). Starting the services is a separate step, initializeApplicationDesktop().
 */
#include "app/core/desktop/application_desktop.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/desktop/desktop_bootstrap.h"
#include "app/core/desktop/desktop_bootstrap_options.h"
#include "app/core/desktop/desktop_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/registers/collection_specs_provider.h"
#include "app/core/reporting/reporting_user.h"
#include "app/core/state/provider_container.h"

#include "morvik/platform/async_failure.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>

namespace morvik {

// Members are initialised in the header's order, not this list's: delays_ and lifecycle_ must stay
// declared before bootstrap_, because makeOptions dereferences both.
ApplicationDesktop::ApplicationDesktop(QCoreApplication& application, const MakeOptions& makeOptions,
                                       std::unique_ptr<DelayScheduler> delays)
    : QObject(&application), delays_(std::move(delays)), lifecycle_(std::make_unique<DesktopLifecycleObserver>()),
      bootstrap_(std::make_unique<DesktopBootstrap>(makeOptions(*lifecycle_, *delays_))) {
    connect(&application, &QCoreApplication::aboutToQuit, this, &ApplicationDesktop::release);
}

ApplicationDesktop::~ApplicationDesktop() {
    release();
}

void ApplicationDesktop::release() {
    // The observer holds the crash reporter, the sync service and the task manager: it goes first.
    lifecycle_.reset();
    // The bootstrap was built from options that were given *delays_, so it goes before them.
    bootstrap_.reset();
    delays_.reset();
}

const Provider<std::shared_ptr<ApplicationDesktop>> applicationDesktopProvider(
    [](Ref& ref) -> std::shared_ptr<ApplicationDesktop> {
        QCoreApplication* application = QCoreApplication::instance();
        // The null result is handled later: initializeApplicationDesktop() answers it with a
        // failed future.
        if (!application) return nullptr;
        PluginRegistry* plugins = ref.watch(pluginRegistryProvider);
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
        std::shared_ptr<AppLifecycleSource> lifecycle = ref.watch(appLifecycleSourceProvider);
        std::shared_ptr<const CollectionSpecs> collections = ref.watch(collectionSpecsProvider);
        ReportingUserSource reportingUser = ref.watch(reportingUserSourceProvider);
        // The application owns this object as its parent, yet the shared pointer's deleter can
        // delete it too. The QPointer there turns null once the application has deleted the
        // desktop, so it is not deleted twice; if the deleter runs first, QObject's destructor
        // takes the child off its parent.
        auto* desktop = new ApplicationDesktop(
            *application,
            [plugins, stack, lifecycle, collections, reportingUser](DesktopLifecycleObserver& observer,
                                                                    DelayScheduler& delays) {
                return DesktopBootstrapOptions::forProgram(plugins, *stack, *lifecycle, observer, delays, collections,
                                                           reportingUser);
            },
            std::make_unique<QtDelayScheduler>());
        // The desktop keeps what it was built over until it goes, with whichever of the container and the
        // application lets go of it first.
        return std::shared_ptr<ApplicationDesktop>(desktop, [guard = QPointer<ApplicationDesktop>(desktop), stack,
                                                             lifecycle](ApplicationDesktop*) { delete guard.data(); });
    },
    "applicationDesktopProvider");

const StateProvider<DesktopBootstrap*> readyDesktopProvider =
    StateProvider<DesktopBootstrap*>([](Ref&) -> DesktopBootstrap* { return nullptr; }, "readyDesktopProvider");

QFuture<void> initializeApplicationDesktop(ApplicationDesktop* desktop) {
    // The failure travels in the returned future instead of being thrown here.
    if (!desktop || !desktop->bootstrap())
        return QtFuture::makeExceptionalFuture(
            AsyncFailure(QStringLiteral("the desktop is not available without a running application")));
    return desktop->bootstrap()->ensureInitialized();
}

} // namespace morvik
