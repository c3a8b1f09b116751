#include "app/core/offline/connectivity/hybrid_connectivity_service.h"

#include "app/core/utils/console.h"

namespace morvik {

HybridConnectivityService::HybridConnectivityService(std::unique_ptr<ConnectivitySource> source)
    : source_(std::move(source)) {}

void HybridConnectivityService::start() {
    if (started_) return;
    started_ = true;
    auto reading = source_->read();
    auto subscription = reading ? source_->listen([this](const ConnectivityReading& next) { apply(next); })
                                : FailureOr<Subscription>(reading.failure());
    if (!subscription) {
        Console::writeLine(QStringLiteral("HybridConnectivityService start failed: ") + subscription.failure().message);
        setAndPublish(true);
        return;
    }
    setAndPublish(isOnlineReading(*reading));
    platformSubscription_ = std::move(*subscription);
}

bool HybridConnectivityService::check() {
    auto reading = source_->read();
    if (reading) online_ = isOnlineReading(*reading);
    return online_;
}

void HybridConnectivityService::dispose() {
    platformSubscription_.cancel();
    onlineStream_.close();
}

Subscription HybridConnectivityService::listenBackOnline(std::function<void()> listener) const {
    auto wasOnline = std::make_shared<bool>(online_);
    return onlineStream_.listen([wasOnline, listener = std::move(listener)](const bool& online) {
        const bool cameBack = online && !*wasOnline;
        *wasOnline = online;
        if (cameBack) listener();
    });
}

void HybridConnectivityService::apply(const ConnectivityReading& reading) {
    const bool online = isOnlineReading(reading);
    if (online != online_) setAndPublish(online);
}

void HybridConnectivityService::setAndPublish(bool online) {
    online_ = online;
    onlineStream_.publish(online);
}

} // namespace morvik
