#pragma once

#include "app/core/offline/connectivity/connectivity_source.h"

#include <memory>

namespace morvik::testing {

// Connectivity whose online state the test sets; like the platform it reports only changes.
class SwitchableConnectivitySource final : public ConnectivitySource {
public:
    // Shared so that the test keeps control after the service has taken the source.
    struct Switch {
        bool online = true;
        Listener listener;
        std::shared_ptr<bool> active;

        void set(bool value) {
            if (value == online) return;
            online = value;
            if (listener && active && *active) listener(reading());
        }
        ConnectivityReading reading() const {
            return online ? ConnectivityReading{ConnectionKind::ethernet} : ConnectivityReading{};
        }
    };

    explicit SwitchableConnectivitySource(std::shared_ptr<Switch> state) : state_(std::move(state)) {}

    FailureOr<ConnectivityReading> read() override { return state_->reading(); }
    FailureOr<Subscription> listen(Listener listener) override {
        state_->listener = std::move(listener);
        state_->active = std::make_shared<bool>(true);
        return Subscription([active = state_->active] { *active = false; });
    }

private:
    std::shared_ptr<Switch> state_;
};

} // namespace morvik::testing
