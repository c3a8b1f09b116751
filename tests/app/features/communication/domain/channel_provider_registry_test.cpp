/*
 * Drives the default channel registry with a hand-moved clock and checks the order of its
 * providers and the timing of their answers. The registry and the test share one
 * ManualDelayScheduler, so a pause passes when the test advances it, without real waiting.
 */
#include "app/features/communication/domain/channel_provider_registry.h"

#include "app/core/async/delay_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>

namespace morvik {
namespace {

TEST(ChannelProviderRegistry, TheMockProvidersAnswerAfterTheirPauses) {
    const auto delays = std::make_shared<ManualDelayScheduler>();
    const ChannelProviderRegistry registry = buildDefaultChannelRegistry(delays);
    std::vector<CommunicationChannel> order;
    for (const auto& [channel, provider] : registry.providers)
        order.push_back(channel);
    // The comparison is by position, so reordering the providers fails it even when the same four
    // are present.
    EXPECT_EQ(order, (std::vector<CommunicationChannel>{CommunicationChannel::whatsapp, CommunicationChannel::sms,
                                                        CommunicationChannel::email, CommunicationChannel::fcm}));
    struct Expected {
        CommunicationChannel channel;
        int pauseMs;
        const char* prefix;
        bool simulated;
    };
    for (const Expected& e : {Expected{CommunicationChannel::whatsapp, 40, "wa_mock_", true},
                              Expected{CommunicationChannel::sms, 30, "sms_mock_", true},
                              Expected{CommunicationChannel::email, 35, "email_mock_", true},
                              Expected{CommunicationChannel::fcm, 20, "fcm_mock_", false}}) {
        // Declared inside the loop so that each provider starts without an answer. The callback
        // writes to it by reference and so has to run before this pass ends.
        std::optional<SendResult> answer;
        registry.providerFor(e.channel)->send(OutboundMessage{}, [&](SendResult result) { answer = result; });
        // Stops one millisecond short, then adds the last one: for WhatsApp 39 ms must bring no
        // answer and 40 ms must bring it.
        delays->advance(std::chrono::milliseconds(e.pauseMs - 1));
        EXPECT_FALSE(answer) << e.prefix;
        delays->advance(std::chrono::milliseconds(1));
        ASSERT_TRUE(answer) << e.prefix;
        EXPECT_TRUE(answer->success);
        EXPECT_EQ(answer->simulated, e.simulated) << e.prefix;
        EXPECT_TRUE(answer->providerMessageId.value_or("").startsWith(e.prefix));
    }
    // A channel without a provider gives a null pointer, not a substitute provider.
    EXPECT_EQ(ChannelProviderRegistry{}.providerFor(CommunicationChannel::sms), nullptr);
}

} // namespace
} // namespace morvik
