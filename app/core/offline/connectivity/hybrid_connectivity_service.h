#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/offline/connectivity/connectivity_source.h"

#include <functional>
#include <memory>

namespace morvik {

// The online flag of the offline stack and its changes. A platform that cannot be read counts as
// online, so a missing backend never holds back the cloud.
class HybridConnectivityService {
public:
    explicit HybridConnectivityService(std::unique_ptr<ConnectivitySource> source = makeSystemConnectivitySource());
    HybridConnectivityService(const HybridConnectivityService&) = delete;
    HybridConnectivityService& operator=(const HybridConnectivityService&) = delete;

    // Reads and publishes the current value, then follows the platform's changes; later calls do nothing.
    void start();
    // Reads the connectivity now without publishing; on an error the current value stands.
    bool check();
    void dispose();

    bool online() const { return online_; }
    // Every change of the online value, published at once (no debounce).
    const BroadcastStream<bool>& onlineStream() const { return onlineStream_; }
    // Called on each change from offline to online: the synchroniser starts a sync there.
    [[nodiscard]] Subscription listenBackOnline(std::function<void()> listener) const;

private:
    void apply(const ConnectivityReading& reading);
    void setAndPublish(bool online);

    std::unique_ptr<ConnectivitySource> source_;
    BroadcastStream<bool> onlineStream_;
    Subscription platformSubscription_;
    bool online_ = true;
    bool started_ = false;
};

} // namespace morvik
