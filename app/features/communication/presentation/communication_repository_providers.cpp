/*
 * Chooses the notice store and loads the list of notices shown to the user. The store is the cloud
 * repository alone, or a hybrid around it once the offline stack is ready. The list does not ask
 * the store directly: it goes through the platform service, which is itself built on this store,
 * and runs the read in steps.
 */
#include "app/features/communication/presentation/communication_repository_providers.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/communication/data/communication_repository_impl.h"
#include "app/features/communication/data/hybrid_communication_repository.h"
#include "app/features/communication/presentation/communication_platform_providers.h"

namespace morvik {

const Provider<std::shared_ptr<CommunicationRepository>> communicationRepositoryProvider =
    Provider<std::shared_ptr<CommunicationRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            // Both repositories get the same access sources: the cloud one takes a copy, and the
            // hybrid one may take the original by move because it is the last user. Swapping the
            // two would hand the cloud repository emptied sources.
            RegisterAccessSources access = watchRegisterAccess(ref);
            auto cloud = std::make_shared<CommunicationRepositoryImpl>(*documents, access);
            // Watched rather than read once, so a change in this provider runs the choice between
            // cloud and hybrid again.
            std::shared_ptr<HybridOfflineBootstrap> stack = ref.watch(hybridOfflineBootstrapProvider);
            if (!stack || !stack->isReady()) return cloud;
            // The hybrid keeps the cloud repository and adds the stack's services. `*stack` has to
            // be used here, before the next statement moves the pointer away.
            auto hybrid = std::make_shared<HybridCommunicationRepository>(cloud, std::move(access),
                                                                          OfflineRegisterStore::servicesOf(*stack));
            // The stack is handed over together with the repository, because the hybrid was built
            // from services belonging to it.
            return stackBoundRepository<CommunicationRepository>(std::move(stack), std::move(hybrid));
        },
        "communicationRepositoryProvider");

const NotifierProvider<CommunicationQueryParamsNotifier> communicationQueryParamsProvider =
    NotifierProvider<CommunicationQueryParamsNotifier>::autoDispose("communicationQueryParamsProvider");

// Watches both the query parameters and the service, so choosing another type or getting a rebuilt
// service starts a new read.
const FutureProvider<std::vector<Notice>> noticeListProvider = FutureProvider<std::vector<Notice>>::autoDispose(
    [](Ref& ref) -> QFuture<FailureOr<std::vector<Notice>>> {
        const CommunicationQueryParams params = ref.watch(communicationQueryParamsProvider);
        std::shared_ptr<CommunicationPlatformService> service = ref.watch(communicationPlatformServiceProvider);
        // Without a service the future is returned already finished with the failure, and no read
        // is started.
        if (!service) return QtFuture::makeReadyFuture(FailureOr<std::vector<Notice>>(documentDatabaseUnavailable()));
        // The read refers to the service, which it holds for as long as it runs.
        std::shared_ptr<CommunicationPlatformService::NoticeRead> read = service->visibleNoticesRead(params.type);
        // Both callbacks share one read: the first advances it, the second takes the notices it
        // has gathered. The first also captures the service, which is what keeps it alive between
        // steps.
        return stepPerTurnFuture<std::vector<Notice>>([service, read] { return read->step(); },
                                                      [read] { return read->visibleNotices(); });
    },
    "noticeListProvider");

} // namespace morvik
