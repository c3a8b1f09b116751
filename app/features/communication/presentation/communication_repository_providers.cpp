#include "app/features/communication/presentation/communication_repository_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/features/communication/data/communication_repository_impl.h"

namespace morvik {

const Provider<std::shared_ptr<CommunicationRepository>> communicationRepositoryProvider =
    Provider<std::shared_ptr<CommunicationRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<CommunicationRepositoryImpl>(*documents, watchRegisterAccess(ref));
        },
        "communicationRepositoryProvider");

const NotifierProvider<CommunicationQueryParamsNotifier> communicationQueryParamsProvider =
    NotifierProvider<CommunicationQueryParamsNotifier>::autoDispose("communicationQueryParamsProvider");

const FutureProvider<std::vector<Notice>> noticeListProvider = FutureProvider<std::vector<Notice>>::autoDispose(
    [](Ref& ref) -> FailureOr<std::vector<Notice>> {
        const CommunicationQueryParams params = ref.watch(communicationQueryParamsProvider);
        const std::shared_ptr<CommunicationRepository> repository = ref.watch(communicationRepositoryProvider);
        if (!repository) return documentDatabaseUnavailable();
        return repository->getNotices(params);
    },
    "noticeListProvider");

} // namespace morvik
