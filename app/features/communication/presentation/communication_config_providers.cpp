#include "app/features/communication/presentation/communication_config_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"

namespace morvik {

const Provider<std::shared_ptr<CommunicationConfigRepository>> communicationConfigRepositoryProvider =
    Provider<std::shared_ptr<CommunicationConfigRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationConfigRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            if (!documents) return nullptr;
            return std::make_shared<CommunicationConfigRepository>(*documents);
        },
        "communicationConfigRepositoryProvider");

const StreamProvider<CommunicationConfig> communicationConfigProvider =
    StreamProvider<CommunicationConfig>::autoDispose(
        [](Ref& ref, StreamSink<CommunicationConfig> sink) -> Subscription {
            const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
            const std::shared_ptr<CommunicationConfigRepository> repository =
                ref.watch(communicationConfigRepositoryProvider);
            if (!repository) {
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            return repository->watchConfig(schoolId,
                                           [sink](const FailureOr<CommunicationConfig>& config) { sink.add(config); });
        },
        "communicationConfigProvider");

} // namespace morvik
