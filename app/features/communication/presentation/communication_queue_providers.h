#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/domain/channel_provider_registry.h"
#include "app/features/communication/domain/queue_push_messaging.h"

#include <memory>
#include <vector>

namespace morvik {

// The channel services over the configuration and log repositories; null without a document database.
extern const Provider<std::shared_ptr<SmsService>> smsServiceProvider;
extern const Provider<std::shared_ptr<EmailService>> emailServiceProvider;
extern const Provider<std::shared_ptr<WhatsAppService>> whatsAppServiceProvider;

// The mock providers of the four channels, for campaign dispatch.
extern const Provider<std::shared_ptr<ChannelProviderRegistry>> channelProviderRegistryProvider;

// Push messaging as the queue sends through it: the push service.
extern const Provider<std::shared_ptr<QueuePushMessaging>> queuePushMessagingProvider;

// The queue for the signed-in user and the school in effect; null without a document database.
extern const Provider<std::shared_ptr<CommunicationQueueService>> communicationQueueServiceProvider;

// The newest items of the school in effect, live.
extern const StreamProvider<std::vector<QueuedMessage>> communicationQueueProvider;

} // namespace morvik
