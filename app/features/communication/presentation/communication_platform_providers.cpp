/*
 * Builds the notice lifecycle service and ties its lifetime to the objects it holds raw pointers
 * to. The service receives plain pointers to the audit logger and to parts of the offline stack,
 * so a holder owns all three and callers get a pointer that keeps the whole holder alive. The
 * offline stack is optional: without a usable one the service is built with neither local store
 * nor connectivity.
 */
#include "app/features/communication/presentation/communication_platform_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/presentation/communication_repository_providers.h"
#include "app/features/communication/presentation/notification_providers.h"

namespace morvik {

namespace {

// The service with the services it points into, which go after it.
struct ServiceBoundCommunicationPlatform {
    // Takes ownership by move; the raw pointers already inside `services` stay valid, because
    // moving a shared pointer does not move the object it points to.
    ServiceBoundCommunicationPlatform(std::shared_ptr<AuditLogger> auditTrail,
                                      std::shared_ptr<HybridOfflineBootstrap> offlineStack,
                                      CommunicationPlatformServices services)
        : audit(std::move(auditTrail)), stack(std::move(offlineStack)), service(std::move(services)) {}

    // The order of these members matters: they are destroyed in reverse, so `service`, declared
    // last, goes first while the logger and the stack still exist. Moving it up would leave it
    // with dangling pointers during its destruction.
    std::shared_ptr<AuditLogger> audit;
    std::shared_ptr<HybridOfflineBootstrap> stack;
    CommunicationPlatformService service;
};

// The ready stack's local store; none before it is ready or when it cannot give one.
LocalDatabase* communicationLocalStore(std::shared_ptr<HybridOfflineBootstrap>& stack) {
    if (stack && stack->isReady()) {
        try {
            return &stack->localDb();
        } catch (const std::exception&) {
        }
    }
    // Also reached after an exception from `localDb()`. Clearing the caller's pointer keeps the
    // holder from owning a stack the service does not use.
    stack.reset();
    return nullptr;
}

} // namespace

const Provider<std::shared_ptr<CommunicationPlatformService>> communicationPlatformServiceProvider(
    [](Ref& ref) -> std::shared_ptr<CommunicationPlatformService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        std::shared_ptr<CommunicationRepository> notices = ref.watch(communicationRepositoryProvider);
        // The database and the notice store are required. The notifications and the audit logger
        // are passed on without such a check.
        if (!documents || !notices) return nullptr;
        std::shared_ptr<NotificationsRepository> notifications = ref.watch(notificationsRepositoryProvider);
        std::shared_ptr<AuditLogger> audit = ref.watch(auditLoggerProvider);
        // The stack as it is now: a service built before it is ready keeps no local store.
        std::shared_ptr<HybridOfflineBootstrap> stack = ref.read(hybridOfflineBootstrapProvider);
        // May reset `stack`, so it must run before the services are put together; `local` being
        // set then guarantees that `stack` can be dereferenced for its connectivity.
        LocalDatabase* const local = communicationLocalStore(stack);
        const Clock* clock = ref.read(clockProvider);
        // The access callbacks run long after this build, so they capture the container and not
        // `ref`. Each call reads the current user and school, and a change of either needs no
        // rebuild. The container must outlive the service.
        ProviderContainer& container = ref.container();
        CommunicationPlatformServices services{
            .database = *documents,
            .notices = std::move(notices),
            .notifications = std::move(notifications),
            .local = local,
            .connectivity = local ? &stack->connectivity() : nullptr,
            .audit = audit.get(),
            .access = {[&container] { return container.read(signedInUserProvider); },
                       [&container] { return container.read(effectiveSchoolIdProvider); }},
            .clock = clock,
            .scheduler = nullptr,
        };
        // These moves come after the raw pointers were taken from `audit` and `stack`; done
        // earlier, `audit.get()` would give null.
        auto held = std::make_shared<ServiceBoundCommunicationPlatform>(std::move(audit), std::move(stack),
                                                                        std::move(services));
        // The aliasing constructor: the result points at the service but shares ownership of the
        // holder, so the last copy to go releases service, stack and logger together.
        return std::shared_ptr<CommunicationPlatformService>(held, &held->service);
    },
    "communicationPlatformServiceProvider");

} // namespace morvik
