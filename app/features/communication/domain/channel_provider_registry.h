#pragma once

#include "app/features/communication/domain/communication_vocabulary.h"
#include "app/features/communication/domain/outbound_message.h"
#include "app/features/communication/domain/send_result.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace morvik {

class DelayScheduler;

// A sender of one channel that campaign dispatch calls; it answers through `done`, later.
class CommunicationChannelProvider {
public:
    virtual ~CommunicationChannelProvider() = default;

    virtual void send(const OutboundMessage& message, std::function<void(SendResult)> done) = 0;
};

// The provider of each channel, in the order they were put in.
struct ChannelProviderRegistry {
    std::vector<std::pair<CommunicationChannel, std::shared_ptr<CommunicationChannelProvider>>> providers;

    // The channel's provider, or null.
    std::shared_ptr<CommunicationChannelProvider> providerFor(CommunicationChannel channel) const;
};

// WhatsApp, SMS, e-mail and push, each with its mock provider, which pauses on `delays` and then
// reports a success that reached nobody.
ChannelProviderRegistry buildDefaultChannelRegistry(std::shared_ptr<DelayScheduler> delays);

} // namespace morvik
