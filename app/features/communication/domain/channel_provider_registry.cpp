/*
 * Builds and searches the list that pairs a channel with the provider sending on it. The default
 * registry fills that list with mock providers sharing one scheduler. A send only schedules a
 * callback there; the callback later makes the message id and hands the result to the caller. The
 * message itself is not read, so a result says nothing about its content or recipient.
 */
#include "app/features/communication/domain/channel_provider_registry.h"

#include "app/core/async/delay_scheduler.h"

#include <QtCore/QUuid>

#include <chrono>

namespace morvik {

namespace {

// A provider that answers after its pause with a new id of its prefix.
class MockChannelProvider final : public CommunicationChannelProvider {
public:
    MockChannelProvider(std::shared_ptr<DelayScheduler> delays, std::chrono::milliseconds pause, QString idPrefix,
                        bool simulated)
        : delays_(std::move(delays)), pause_(pause), idPrefix_(std::move(idPrefix)), simulated_(simulated) {}

    void send(const OutboundMessage&, std::function<void(SendResult)> done) override {
        // The callback holds its own copies of prefix and flag and takes over `done`, without
        // capturing `this`, so it does not depend on the provider still existing when the pause
        // ends.
        delays_->schedule(pause_, [prefix = idPrefix_, simulated = simulated_, done = std::move(done)] {
            QString id = prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
            done(simulated ? SendResult::simulation(std::move(id), QStringLiteral("no gateway is connected"))
                           : SendResult::ok(std::move(id)));
        });
    }

private:
    std::shared_ptr<DelayScheduler> delays_;
    std::chrono::milliseconds pause_;
    QString idPrefix_;
    bool simulated_;
};

} // namespace

std::shared_ptr<CommunicationChannelProvider> ChannelProviderRegistry::providerFor(CommunicationChannel channel) const {
    // The first match wins: a second provider appended for a channel that is already listed is not
    // returned.
    for (const auto& [held, provider] : providers)
        if (held == channel) return provider;
    return nullptr;
}

ChannelProviderRegistry buildDefaultChannelRegistry(std::shared_ptr<DelayScheduler> delays) {
    using std::chrono::milliseconds;
    ChannelProviderRegistry registry;
    const auto mock = [&](CommunicationChannel channel, int pause, const char* prefix, bool simulated) {
        registry.providers.emplace_back(
            channel,
            std::make_shared<MockChannelProvider>(delays, milliseconds(pause), QString::fromLatin1(prefix), simulated));
    };
    mock(CommunicationChannel::whatsapp, 40, "wa_mock_", true);
    mock(CommunicationChannel::sms, 30, "sms_mock_", true);
    mock(CommunicationChannel::email, 35, "email_mock_", true);
    // Push alone passes false, so its sends answer with SendResult::ok instead of a simulation
    // carrying a reason.
    mock(CommunicationChannel::fcm, 20, "fcm_mock_", false);
    return registry;
}

} // namespace morvik
