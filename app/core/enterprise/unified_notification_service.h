#pragma once

#include "app/core/enterprise/notification_channel_adapter.h"

#include <memory>
#include <vector>

namespace morvik {

// One adapter per notification channel, in the order the channels were first registered.
class UnifiedNotificationService {
public:
    // Replaces the adapter of the same channel in its place.
    void registerAdapter(std::shared_ptr<NotificationChannelAdapter> adapter);
    // Registers the local adapter and a placeholder for every other channel, then starts each
    // registered adapter in order; an adapter that fails to start stays registered.
    void initializeDefaults();

    std::shared_ptr<NotificationChannelAdapter> adapter(NotificationChannel channel) const;
    std::vector<NotificationChannel> channels() const;

private:
    std::vector<std::shared_ptr<NotificationChannelAdapter>> adapters_;
};

} // namespace morvik
