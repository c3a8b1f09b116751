/*
 * Turns Qt's network information into readings of connection kinds and reports when they change.
 * Both read and listen first load the backend if needed and fail when there is none. Each reading
 * of the system source holds exactly one kind, so comparing two readings is enough to tell a real
 * change from a repeated signal.
 */
#include "app/core/offline/connectivity/connectivity_source.h"

#include <QtNetwork/QNetworkInformation>

#include <algorithm>

namespace morvik {

// An empty reading counts as offline, since it holds no kind other than none; {none, wifi} is
// online.
bool isOnlineReading(const ConnectivityReading& reading) {
    return std::ranges::any_of(reading, [](ConnectionKind kind) { return kind != ConnectionKind::none; });
}

namespace {

ConnectionKind kindOfMedium(QNetworkInformation::TransportMedium medium) {
    switch (medium) {
    case QNetworkInformation::TransportMedium::Ethernet:
        return ConnectionKind::ethernet;
    case QNetworkInformation::TransportMedium::WiFi:
        return ConnectionKind::wifi;
    case QNetworkInformation::TransportMedium::Cellular:
        return ConnectionKind::mobile;
    case QNetworkInformation::TransportMedium::Bluetooth:
        return ConnectionKind::bluetooth;
    default:
        // An unknown medium lands here too, and as other it still counts as online.
        return ConnectionKind::other;
    }
}

class SystemConnectivitySource final : public ConnectivitySource {
public:
    FailureOr<ConnectivityReading> read() override {
        auto* information = loaded();
        if (!information) return GenericFailure(QStringLiteral("no network information backend available"));
        return readingOf(*information);
    }

    FailureOr<Subscription> listen(Listener listener) override {
        auto* information = loaded();
        if (!information) return GenericFailure(QStringLiteral("no network information backend available"));
        auto active = std::make_shared<bool>(true);
        // The reading at the time of listening is the baseline: the listener is not called with
        // it, only with the first one that differs. It is shared because each connection below
        // holds its own copy of deliver.
        auto previous = std::make_shared<ConnectivityReading>(readingOf(*information));
        auto deliver = [information, active, previous, listener = std::move(listener)] {
            if (!*active) return;
            auto reading = readingOf(*information);
            if (reading == *previous) return;
            *previous = reading;
            listener(reading);
        };
        // Either signal can change the reading: moving from WiFi to Ethernet may leave the
        // reachability as it is. When both fire for one change, the second finds an equal reading
        // and stops.
        QObject::connect(information, &QNetworkInformation::reachabilityChanged, &context_, deliver);
        QObject::connect(information, &QNetworkInformation::transportMediumChanged, &context_, deliver);
        return Subscription([active] { *active = false; });
    }

private:
    static QNetworkInformation* loaded() {
        if (!QNetworkInformation::instance()) QNetworkInformation::loadDefaultBackend();
        return QNetworkInformation::instance();
    }

    static ConnectivityReading readingOf(const QNetworkInformation& information) {
        // An unknown reachability is a platform that cannot tell, which counts as online.
        if (information.reachability() == QNetworkInformation::Reachability::Disconnected)
            return {ConnectionKind::none};
        return {kindOfMedium(information.transportMedium())};
    }

    QObject context_;
};

} // namespace

std::unique_ptr<ConnectivitySource> makeSystemConnectivitySource() {
    return std::make_unique<SystemConnectivitySource>();
}

} // namespace morvik
