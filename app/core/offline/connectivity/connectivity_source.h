#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/subscription.h"

#include <functional>
#include <memory>
#include <vector>

namespace morvik {

enum class ConnectionKind { none, wifi, ethernet, mobile, bluetooth, vpn, other };

using ConnectivityReading = std::vector<ConnectionKind>;

// Online means at least one connection of a kind other than none.
bool isOnlineReading(const ConnectivityReading& reading);

// Where connectivity readings come from. A source delivers a change only when the reading differs
// from the previous one it delivered.
class ConnectivitySource {
public:
    using Listener = std::function<void(const ConnectivityReading&)>;

    virtual ~ConnectivitySource() = default;
    virtual FailureOr<ConnectivityReading> read() = 0;
    virtual FailureOr<Subscription> listen(Listener listener) = 0;
};

// The operating system's network information; fails to read where no backend loads.
std::unique_ptr<ConnectivitySource> makeSystemConnectivitySource();

} // namespace morvik
