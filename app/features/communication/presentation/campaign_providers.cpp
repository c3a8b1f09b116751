/*
 * Connects the campaign repository to the session, the clock and the outbound queue, and exposes
 * its campaigns as a live stream per school. The stream takes its repository from the first
 * provider, so a change in what that provider watches reaches the stream through a rebuilt
 * repository.
 */
#include "app/features/communication/presentation/campaign_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/presentation/communication_queue_providers.h"

namespace morvik {

const Provider<std::shared_ptr<CampaignRepository>> campaignRepositoryProvider =
    Provider<std::shared_ptr<CampaignRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CampaignRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            const std::shared_ptr<CommunicationQueueService> queue = ref.watch(communicationQueueServiceProvider);
            const std::shared_ptr<ChannelProviderRegistry> registry = ref.watch(channelProviderRegistryProvider);
            // Checked before `*documents` is dereferenced below; a missing queue or registry also
            // leaves the repository null.
            if (!documents || !queue || !registry) return nullptr;
            // The user is handed over as a value, so watching it is what replaces the repository
            // after a sign-in or sign-out.
            return std::make_shared<CampaignRepository>(CampaignRepositoryDeps{
                *documents, queue, registry, ref.watch(clockProvider), ref.watch(signedInUserProvider)});
        },
        "campaignRepositoryProvider");

const StreamProviderFamily<std::vector<CommunicationCampaign>, QString> campaignsProvider =
    StreamProvider<std::vector<CommunicationCampaign>>::autoDisposeFamily<QString>(
        [](Ref& ref, const QString& schoolId, StreamSink<std::vector<CommunicationCampaign>> sink) -> Subscription {
            const std::shared_ptr<CampaignRepository> campaigns = ref.watch(campaignRepositoryProvider);
            if (!campaigns) {
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            // The family key is a plain string, so the empty one stands for "no school" and
            // becomes `nullopt` here.
            return campaigns->watch(
                schoolId.isEmpty() ? std::nullopt : std::optional<QString>(schoolId),
                [sink](const FailureOr<std::vector<CommunicationCampaign>>& listed) { sink.add(listed); });
        },
        "campaignsProvider");

} // namespace morvik
