/*
 * Translates Qt's application signals into lifecycle states and passes them to listeners. attach
 * connects the two signals, both end in publish, and publish calls the listeners directly.
 * Cancelling only clears a flag shared with the entry; the entry itself is dropped by the next
 * publish.
 */
#include "app/core/offline/connectivity/app_lifecycle_source.h"

#include <QtGui/QGuiApplication>

namespace morvik {

void AppLifecycleSource::attach(QGuiApplication* application) {
    // A null application leaves attached_ false, so a later call with a real one still connects.
    if (attached_ || !application) return;
    attached_ = true;
    connect(application, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { publish(stateOf(state)); });
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { publish(AppLifecycleState::detached); });
}

Subscription AppLifecycleSource::listen(Listener listener) {
    auto active = std::make_shared<bool>(true);
    listeners_.push_back({active, std::make_shared<Listener>(std::move(listener))});
    return Subscription([active] { *active = false; });
}

void AppLifecycleSource::publish(AppLifecycleState state) {
    std::erase_if(listeners_, [](const Entry& entry) { return !*entry.active; });
    // A copy: a listener may join or leave while it is told.
    const auto recipients = listeners_;
    // The flag is checked again for each recipient, because an earlier listener may have cancelled
    // a later one during this round.
    for (const auto& recipient : recipients)
        if (*recipient.active) (*recipient.listener)(state);
}

AppLifecycleState AppLifecycleSource::stateOf(Qt::ApplicationState state) {
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        return AppLifecycleState::paused;
    }
    return AppLifecycleState::inactive;
}

} // namespace morvik
