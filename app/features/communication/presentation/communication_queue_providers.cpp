/*
 * Assembles the outbound queue and what it sends through: three channel services, push messaging,
 * and the configuration and log repositories they share. Data flows from the database through the
 * repositories to the channel services and on to the queue, whose items are then shown as a live
 * stream. Dependencies are obtained by watching, so a changed repository, user or school leads to
 * a new queue rather than an update of the old one. The provider registry stands apart and is not
 * used by the queue here.
 */
#include "app/features/communication/presentation/communication_queue_providers.h"

#include "app/core/async/delay_scheduler.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/communication/presentation/communication_config_providers.h"
#include "app/features/communication/presentation/communication_log_providers.h"
#include "app/features/communication/presentation/push_providers.h"

namespace morvik {

namespace {

// Common recipe of the three channel services, which differ only in type: any `Service` that can
// be built from `ChannelServiceDeps` fits. The result is null when either repository is, so a user
// of these providers must expect null.
template <class Service> std::shared_ptr<Service> channelService(Ref& ref) {
    const std::shared_ptr<CommunicationConfigRepository> config = ref.watch(communicationConfigRepositoryProvider);
    const std::shared_ptr<CommunicationLogRepository> log = ref.watch(communicationLogRepositoryProvider);
    if (!config || !log) return nullptr;
    return std::make_shared<Service>(ChannelServiceDeps{config, log, ref.watch(clockProvider)});
}

} // namespace

// The lambda names no return type because the helper already returns the exact pointer type, null
// included.
const Provider<std::shared_ptr<SmsService>> smsServiceProvider = Provider<std::shared_ptr<SmsService>>::autoDispose(
    [](Ref& ref) { return channelService<SmsService>(ref); }, "smsServiceProvider");

const Provider<std::shared_ptr<EmailService>> emailServiceProvider =
    Provider<std::shared_ptr<EmailService>>::autoDispose([](Ref& ref) { return channelService<EmailService>(ref); },
                                                         "emailServiceProvider");

const Provider<std::shared_ptr<WhatsAppService>> whatsAppServiceProvider =
    Provider<std::shared_ptr<WhatsAppService>>::autoDispose(
        [](Ref& ref) { return channelService<WhatsAppService>(ref); }, "whatsAppServiceProvider");

// Watches nothing, so a change of user, school or database does not rebuild it. The delay
// scheduler is created here and handed to the registry's builder.
const Provider<std::shared_ptr<ChannelProviderRegistry>> channelProviderRegistryProvider =
    Provider<std::shared_ptr<ChannelProviderRegistry>>::autoDispose(
        [](Ref&) {
            return std::make_shared<ChannelProviderRegistry>(
                buildDefaultChannelRegistry(std::make_shared<QtDelayScheduler>()));
        },
        "channelProviderRegistryProvider");

// Narrows the push service to the one interface the queue needs, so the queue does not depend on
// the rest of it, and another implementation could be put in at this point. A null push service
// passes through as null.
const Provider<std::shared_ptr<QueuePushMessaging>> queuePushMessagingProvider =
    Provider<std::shared_ptr<QueuePushMessaging>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<QueuePushMessaging> { return ref.watch(pushServiceProvider); },
        "queuePushMessagingProvider");

const Provider<std::shared_ptr<CommunicationQueueService>> communicationQueueServiceProvider =
    Provider<std::shared_ptr<CommunicationQueueService>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<CommunicationQueueService> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            const std::shared_ptr<CommunicationConfigRepository> config =
                ref.watch(communicationConfigRepositoryProvider);
            const std::shared_ptr<CommunicationLogRepository> log = ref.watch(communicationLogRepositoryProvider);
            // These three checks also cover the channel services: they are null only when the
            // configuration or log repository is, so past this line all three exist. The push
            // messaging gets no check and is handed over as it comes.
            if (!documents || !config || !log) return nullptr;
            // The user and the school go in as values fixed for this queue's lifetime. Reading
            // them without watching would leave a queue working for the previous user or school
            // after a switch.
            return std::make_shared<CommunicationQueueService>(CommunicationQueueDeps{
                *documents, config, log, ref.watch(queuePushMessagingProvider), ref.watch(smsServiceProvider),
                ref.watch(emailServiceProvider), ref.watch(whatsAppServiceProvider), ref.watch(clockProvider),
                ref.watch(signedInUserProvider), ref.watch(effectiveSchoolIdProvider)});
        },
        "communicationQueueServiceProvider");

// The school is watched here as well as by the queue provider, since it is also an argument of the
// watch that has to be reopened.
const StreamProvider<std::vector<QueuedMessage>> communicationQueueProvider =
    StreamProvider<std::vector<QueuedMessage>>::autoDispose(
        [](Ref& ref, StreamSink<std::vector<QueuedMessage>> sink) -> Subscription {
            const std::optional<QString> schoolId = ref.watch(effectiveSchoolIdProvider);
            const std::shared_ptr<CommunicationQueueService> queue = ref.watch(communicationQueueServiceProvider);
            if (!queue) {
                // A null queue is reported as an unavailable database, as the repositories it
                // needs are themselves null without one.
                sink.add(documentDatabaseUnavailable());
                return {};
            }
            // The sink is captured by value because the callback outlives this function.
            return queue->watchQueue(schoolId,
                                     [sink](const FailureOr<std::vector<QueuedMessage>>& items) { sink.add(items); });
        },
        "communicationQueueProvider");

} // namespace morvik
