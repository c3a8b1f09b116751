#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace morvik {

// The desktop services' change streams. An event goes to the listeners present when it is published,
// later on the event loop of the thread that made the stream (never inside `publish`), and events
// arrive in publishing order. A listener that joins later sees none of the earlier events.
template <class T> class BroadcastStream {
public:
    using Listener = std::function<void(const T&)>;

    BroadcastStream() = default;
    BroadcastStream(const BroadcastStream&) = delete;
    BroadcastStream& operator=(const BroadcastStream&) = delete;

    // Cancelling the subscription stops deliveries at once, including those already on their way.
    Subscription listen(Listener listener) const {
        auto active = std::make_shared<bool>(true);
        listeners_.push_back({active, std::make_shared<Listener>(std::move(listener))});
        return Subscription([active] { *active = false; });
    }

    void publish(const T& event) {
        if (closed_) return;
        std::erase_if(listeners_, [](const Entry& entry) { return !*entry.active; });
        if (listeners_.empty()) return;
        // Queued on a context the stream owns: a stream destroyed first takes its pending events with it.
        QMetaObject::invokeMethod(
            context_.get(),
            [recipients = listeners_, event] {
                for (const auto& recipient : recipients)
                    if (*recipient.active) (*recipient.listener)(event);
            },
            Qt::QueuedConnection);
    }

    // Later events are dropped; those already published still arrive.
    void close() {
        closed_ = true;
        listeners_.clear();
    }
    bool isClosed() const { return closed_; }

private:
    struct Entry {
        std::shared_ptr<bool> active;
        std::shared_ptr<Listener> listener;
    };

    mutable std::vector<Entry> listeners_;
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    bool closed_ = false;
};

} // namespace morvik
