#pragma once

#include "morvik/platform/subscription.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <vector>

class QGuiApplication;

namespace morvik {

// Where the application stands in its life, as the services that react to it see it.
enum class AppLifecycleState { detached, resumed, inactive, hidden, paused };

// Qt's application state and quit signal as lifecycle states: active is resumed, inactive is
// inactive, hidden is hidden, suspended is paused and the quit signal is detached. Every listener is
// told within the change itself, in the order they joined: a quit has to reach them before the event
// loop stops.
class AppLifecycleSource : public QObject {
public:
    using Listener = std::function<void(AppLifecycleState)>;

    AppLifecycleSource() = default;

    // Follows the application's state and quit signals; a second attach, or none, does nothing.
    void attach(QGuiApplication* application);
    bool isAttached() const { return attached_; }

    [[nodiscard]] Subscription listen(Listener listener);
    void publish(AppLifecycleState state);

    static AppLifecycleState stateOf(Qt::ApplicationState state);

private:
    struct Entry {
        std::shared_ptr<bool> active;
        std::shared_ptr<Listener> listener;
    };

    std::vector<Entry> listeners_;
    bool attached_ = false;
};

} // namespace morvik
