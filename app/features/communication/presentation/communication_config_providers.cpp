/*
 * Supplies the gateway configuration and the message templates for the school in effect, both
 * through one repository over the document database. The two treat trouble differently: the
 * configuration stream passes a failure on to its listeners, while the template list replaces it
 * with the built-in templates. Both watch the school, so a switch of school runs them again.
 */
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
                // Without a repository the stream still emits, so a listener sees a failure
                // instead of waiting; the empty subscription leaves nothing to cancel.
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            return repository->watchConfig(schoolId,
                                           [sink](const FailureOr<CommunicationConfig>& config) { sink.add(config); });
        },
        "communicationConfigProvider");

const FutureProvider<std::vector<MessageTemplate>> messageTemplatesProvider =
    FutureProvider<std::vector<MessageTemplate>>::autoDispose(
        [](Ref& ref) -> QFuture<FailureOr<std::vector<MessageTemplate>>> {
            const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
            const std::optional<AppUser> user = ref.watch(signedInUserProvider);
            const std::shared_ptr<CommunicationConfigRepository> repository =
                ref.watch(communicationConfigRepositoryProvider);
            // An absent school and an empty id mean the same here.
            const bool platformWide = !schoolId || schoolId->isEmpty();
            // A user with a school reads that school's templates whatever the role. Without a
            // school, a teacher gets the built-in list with no read attempted, and the super
            // administrator reads with the school left unset.
            const bool readsTemplates = repository && (!platformWide || (user && user->role == UserRole::superAdmin));
            FailureOr<std::vector<MessageTemplate>> templates =
                readsTemplates ? repository->getTemplates(schoolId) : DefaultMessageTemplates::all();
            // Catches a read that was attempted and failed; the other branch above already holds
            // the built-in list.
            if (!templates) templates = DefaultMessageTemplates::all();
            // The list is complete by now, so the future is returned already finished.
            return QtFuture::makeReadyFuture(std::move(templates));
        },
        "messageTemplatesProvider");

} // namespace morvik
