/*
 * Combines two flags, the platform's network and the cloud's reachability, into one online value
 * and publishes its changes. Platform readings arrive through apply, cloud results through
 * noteCloudOutcome, and both go through refresh, which publishes only when the combination
 * changed. While the cloud is unreachable a timer runs probeCloud, whose answer goes back into
 * noteCloudOutcome and stops the timer on success.
 */
#include "app/core/offline/connectivity/hybrid_connectivity_service.h"

#include "app/core/async/future_outcome.h"
#include "app/core/errors/failure.h"
#include "app/core/utils/console.h"

#include <QtCore/QPromise>

namespace morvik {

bool isCloudUnreachable(const Failure& failure) {
    return failure.message.startsWith(QStringLiteral("unavailable:"));
}

HybridConnectivityService::HybridConnectivityService(std::unique_ptr<ConnectivitySource> source)
    : source_(std::move(source)) {
    probeTimer_.setInterval(cloudProbeInterval);
    QObject::connect(&probeTimer_, &QTimer::timeout, [this] { probeCloud(); });
}

void HybridConnectivityService::start() {
    if (started_) return;
    started_ = true;
    auto reading = source_->read();
    // A failed read is passed on as a failed subscription, so both failures share the branch
    // below.
    auto subscription = reading ? source_->listen([this](const ConnectivityReading& next) { apply(next); })
                                : FailureOr<Subscription>(reading.failure());
    if (!subscription) {
        Console::writeLine(QStringLiteral("HybridConnectivityService start failed: ") + subscription.failure().message);
        platformOnline_ = true;
        setAndPublish(cloudReachable_);
        return;
    }
    platformOnline_ = isOnlineReading(*reading);
    // Published even when the value is still the initial true, so listeners get a first value.
    setAndPublish(platformOnline_ && cloudReachable_);
    platformSubscription_ = std::move(*subscription);
}

bool HybridConnectivityService::check() {
    auto reading = source_->read();
    if (reading) {
        platformOnline_ = isOnlineReading(*reading);
        online_ = platformOnline_ && cloudReachable_;
    }
    return online_;
}

void HybridConnectivityService::dispose() {
    probeTimer_.stop();
    // Without a probe, an answer still on its way is not noted, so it neither restarts the timer
    // nor publishes on the closed stream.
    cloudProbe_ = nullptr;
    platformSubscription_.cancel();
    onlineStream_.close();
}

Subscription HybridConnectivityService::listenBackOnline(std::function<void()> listener) const {
    // Starts from the present value, so a repeated true is not a return: from online, the sequence
    // true, false, true calls the listener once.
    auto wasOnline = std::make_shared<bool>(online_);
    return onlineStream_.listen([wasOnline, listener = std::move(listener)](const bool& online) {
        const bool cameBack = online && !*wasOnline;
        *wasOnline = online;
        if (cameBack) listener();
    });
}

void HybridConnectivityService::noteCloudOutcome(bool reached) {
    cloudReachable_ = reached;
    // A running timer is left alone on further failures, as starting it again would push the next
    // probe back: after failures at 0 and 20 seconds it still fires at 30.
    if (reached)
        probeTimer_.stop();
    else if (cloudProbe_ && !probeTimer_.isActive())
        probeTimer_.start();
    refresh();
}

void HybridConnectivityService::setCloudProbe(CloudProbe probe) {
    cloudProbe_ = std::move(probe);
    // Covers a cloud found unreachable before there was a probe to start.
    if (cloudProbe_ && !cloudReachable_) probeTimer_.start();
}

QFuture<void> HybridConnectivityService::probeCloud() {
    if (probeUnderWay_) return *probeUnderWay_;
    if (!cloudProbe_) return QtFuture::makeReadyFuture();
    auto noted = std::make_shared<QPromise<void>>();
    noted->start();
    probeUnderWay_ = noted->future();
    whenFinished<bool>(cloudProbe_(), &probeAnswers_, [this, noted](const QFuture<bool>& answer) {
        // Cleared before the outcome is noted, so a listener told of the change can start a new
        // probe.
        probeUnderWay_.reset();
        const FailureOr<bool> reached = futureOutcome(answer);
        // A probe that could not ask says nothing new; the timer asks again.
        if (reached && cloudProbe_) noteCloudOutcome(*reached);
        noted->finish();
    });
    return noted->future();
}

void HybridConnectivityService::apply(const ConnectivityReading& reading) {
    platformOnline_ = isOnlineReading(reading);
    refresh();
}

void HybridConnectivityService::refresh() {
    const bool online = platformOnline_ && cloudReachable_;
    if (online != online_) setAndPublish(online);
}

void HybridConnectivityService::setAndPublish(bool online) {
    // Stored first, so a listener that asks online() sees the value it is being told.
    online_ = online;
    onlineStream_.publish(online);
}

} // namespace morvik
