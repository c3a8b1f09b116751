/*
 * Holds the notification adapters in a vector searched by channel, small enough for a linear scan.
 * Registration keeps at most one adapter per channel, and set-up registers the full default set
 * before it starts any adapter.
 */
#include "app/core/enterprise/unified_notification_service.h"

#include <algorithm>

namespace morvik {

void UnifiedNotificationService::registerAdapter(std::shared_ptr<NotificationChannelAdapter> adapter) {
    // Null is dropped here, so the searches and loops below can dereference each held adapter
    // without a check.
    if (!adapter) return;
    const auto sameChannel = std::find_if(adapters_.begin(), adapters_.end(),
                                          [&](const auto& held) { return held->channel() == adapter->channel(); });
    if (sameChannel != adapters_.end())
        *sameChannel = std::move(adapter);
    else
        adapters_.push_back(std::move(adapter));
}

// Defaults take the place of adapters registered earlier for the same channels, so custom ones
// belong after this call.
void UnifiedNotificationService::initializeDefaults() {
    registerAdapter(std::make_shared<DebugLocalAdapter>());
    for (const auto channel : {NotificationChannel::fcm, NotificationChannel::desktop, NotificationChannel::email,
                               NotificationChannel::sms, NotificationChannel::whatsapp})
        registerAdapter(std::make_shared<FutureChannelAdapter>(channel));
    // A channel that cannot start is simply not reachable; the others still start.
    const auto registered = adapters_; // a start-up hook may register further adapters
    // Looping over the copy keeps the iterators valid when a hook grows adapters_, and keeps a
    // replaced adapter alive. Adapters a hook adds are not started here.
    for (const auto& adapter : registered)
        (void)adapter->start();
}

std::shared_ptr<NotificationChannelAdapter> UnifiedNotificationService::adapter(NotificationChannel channel) const {
    const auto it =
        std::find_if(adapters_.begin(), adapters_.end(), [&](const auto& held) { return held->channel() == channel; });
    return it == adapters_.end() ? nullptr : *it;
}

std::vector<NotificationChannel> UnifiedNotificationService::channels() const {
    std::vector<NotificationChannel> channels;
    for (const auto& adapter : adapters_)
        channels.push_back(adapter->channel());
    return channels;
}

} // namespace morvik
