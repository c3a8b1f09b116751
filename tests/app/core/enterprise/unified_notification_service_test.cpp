/*
 * Tests how UnifiedNotificationService keeps one adapter per channel. registerAdapter adds or
 * replaces an adapter, initializeDefaults fills in all channels and starts them, and channels()
 * lists them in the order of first registration. A counting adapter shows whether a start-up
 * reached it.
 */
#include "app/core/enterprise/unified_notification_service.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

// Counts its start-ups.
class CountingAdapter final : public NotificationChannelAdapter {
public:
    explicit CountingAdapter(NotificationChannel channel) : channel_(channel) {}

    NotificationChannel channel() const override { return channel_; }
    FailureOr<void> start() override {
        ++starts;
        return {};
    }

    // Public so that a test can read it through its own shared pointer, even after the service has
    // dropped the adapter.
    int starts = 0;

private:
    NotificationChannel channel_;
};

TEST(UnifiedNotificationServiceTest, DefaultsServeEveryChannelEachKeepingItsPlace) {
    UnifiedNotificationService service;
    const auto early = std::make_shared<CountingAdapter>(NotificationChannel::sms);
    service.registerAdapter(early);

    service.initializeDefaults();

    // The early sms adapter keeps its place but is replaced before the start-ups, so it never starts.
    EXPECT_EQ(service.channels(),
              (std::vector{NotificationChannel::sms, NotificationChannel::local, NotificationChannel::fcm,
                           NotificationChannel::desktop, NotificationChannel::email, NotificationChannel::whatsapp}));
    EXPECT_NE(service.adapter(NotificationChannel::sms), early);
    // The cast checks the concrete type: local is served by the debug adapter by default.
    EXPECT_NE(dynamic_cast<DebugLocalAdapter*>(service.adapter(NotificationChannel::local).get()), nullptr);
    EXPECT_EQ(early->starts, 0);
}

TEST(UnifiedNotificationServiceTest, RegisteringAChannelAgainReplacesItsAdapter) {
    UnifiedNotificationService service;
    const auto first = std::make_shared<CountingAdapter>(NotificationChannel::email);
    const auto second = std::make_shared<CountingAdapter>(NotificationChannel::email);
    service.registerAdapter(first);
    service.registerAdapter(second);

    // Two registrations leave a single entry for the channel, held by the later adapter. A channel
    // without an adapter gives null, so callers have to check.
    EXPECT_EQ(service.channels(), std::vector{NotificationChannel::email});
    EXPECT_EQ(service.adapter(NotificationChannel::email), second);
    EXPECT_EQ(service.adapter(NotificationChannel::sms), nullptr);
}

} // namespace
} // namespace morvik
