#pragma once

#include "app/main/bounded_wait.h"
#include "app/shell/boot_hooks.h"

#include <QtCore/QFuture>

#include <chrono>
#include <functional>

namespace morvik {

class EngineContext;
class PluginRegistry;

// The bounds of the start-up waits.
struct BootTimeouts {
    std::chrono::milliseconds cloud{5000};
    std::chrono::milliseconds analytics{3000};
    std::chrono::milliseconds preferences{3000};
    std::chrono::milliseconds signOut{3000};
    std::chrono::milliseconds offlineStack{5000};
};

// The application's start-up, in its fixed and traced order. Every step that talks to the cloud or
// the disk is bounded; every failure is traced and passed over, so the user interface always starts.
class BootSequence {
public:
    BootSequence(PluginRegistry& plugins, BootHooks hooks, TimeoutScheduler& timeouts = TimeoutScheduler::qtTimers(),
                 BootTimeouts bounds = {});

    // Runs every step; `startUserInterface` is the last one. `context` receives the event-error hook.
    void run(EngineContext* context, const std::function<void()>& startUserInterface);

    // The cloud backend has at least one initialised application (it may come up after its time-out).
    bool cloudReady() const;
    PreferencesStore* preferences() const { return preferences_; }

private:
    void initializeCloud();
    void enableAnalytics();
    void checkRememberedSignIn();
    void registerPushHandler();
    void initializeOfflineStack();

    PluginRegistry& plugins_;
    BootHooks hooks_;
    TimeoutScheduler& timeouts_;
    BootTimeouts bounds_;
    PreferencesStore* preferences_ = nullptr;
};

} // namespace morvik
