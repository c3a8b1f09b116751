#pragma once

#include "app/core/async/broadcast_stream.h"
#include "app/core/offline/connectivity/connectivity_source.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace morvik {

struct Failure;

// Whether a cloud call failed because the server could not be reached ("unavailable: ...").
bool isCloudUnreachable(const Failure& failure);

// The online flag of the offline stack and its changes: the platform has a network and the cloud's
// server answers. A platform that cannot be read counts as online, so a missing backend never holds
// back the cloud; the cloud counts as reachable until a call finds it is not.
class HybridConnectivityService {
public:
    // How often, while the cloud cannot be reached, the probe asks it again.
    static constexpr std::chrono::milliseconds cloudProbeInterval = std::chrono::seconds(30);

    explicit HybridConnectivityService(std::unique_ptr<ConnectivitySource> source = makeSystemConnectivitySource());
    HybridConnectivityService(const HybridConnectivityService&) = delete;
    HybridConnectivityService& operator=(const HybridConnectivityService&) = delete;

    // Reads and publishes the current value, then follows the platform's changes; later calls do nothing.
    void start();
    // Reads the connectivity now without publishing; on an error the current value stands.
    bool check();
    void dispose();

    // The outcome of a cloud call: one that could not reach the server marks the desk offline (and
    // starts the probe), one that reached it marks the cloud reachable again.
    void noteCloudOutcome(bool reached);
    // Asks whether the server answers; run by the probe timer while the cloud is unreachable. The
    // answer may come later (from a worker thread: a server that drops packets keeps the caller waiting
    // for the connection's timeout); it is noted on this service's thread.
    using CloudProbe = std::function<QFuture<bool>()>;
    void setCloudProbe(CloudProbe probe);
    // One probe now (what the timer runs); finishes once its answer is noted. Without a probe it does
    // nothing; while one is under way it waits for that one.
    QFuture<void> probeCloud();
    bool cloudReachable() const { return cloudReachable_; }
    bool isProbing() const { return probeTimer_.isActive(); }

    bool online() const { return online_; }
    // Every change of the online value, published at once (no debounce).
    const BroadcastStream<bool>& onlineStream() const { return onlineStream_; }
    // Called on each change from offline to online: the synchroniser starts a sync there.
    [[nodiscard]] Subscription listenBackOnline(std::function<void()> listener) const;

private:
    void apply(const ConnectivityReading& reading);
    // Publishes the combined flag when it changed.
    void refresh();
    void setAndPublish(bool online);

    std::unique_ptr<ConnectivitySource> source_;
    BroadcastStream<bool> onlineStream_;
    Subscription platformSubscription_;
    CloudProbe cloudProbe_;
    QTimer probeTimer_;
    // The probe under way, if any.
    std::optional<QFuture<void>> probeUnderWay_;
    // Receives the probes' answers; dropped with the service, so a late answer is ignored.
    QObject probeAnswers_;
    bool platformOnline_ = true;
    bool cloudReachable_ = true;
    bool online_ = true;
    bool started_ = false;
};

} // namespace morvik
