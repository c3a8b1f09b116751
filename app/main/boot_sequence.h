#pragma once

#include "app/main/bounded_wait.h"

#include <QtCore/QFuture>

#include <chrono>
#include <functional>

namespace morvik {

class EngineContext;
class PluginRegistry;
class PreferencesStore;

// The bounds of the start-up waits.
struct BootTimeouts {
    std::chrono::milliseconds cloud{5000};
    std::chrono::milliseconds analytics{3000};
    std::chrono::milliseconds preferences{3000};
    std::chrono::milliseconds signOut{3000};
    std::chrono::milliseconds offlineStack{5000};
};

// The services of later subsystems that start-up calls. An empty hook means the service is not part
// of this build; start-up traces that where the service would run and goes on.
struct BootHooks {
    // Opens the key-value preferences store (the process-wide one unless replaced).
    std::function<QFuture<PreferencesStore*>()> openPreferences;
    // The remembered-sign-in check: whether a user is signed in to the cloud, and signing them out.
    std::function<bool()> cloudUserSignedIn;
    std::function<QFuture<void>()> signOutCloudUser;
    // Registers the background handler of push messages.
    std::function<void()> registerPushBackgroundHandler;
    // Builds the offline stack (its ready flag is its own).
    std::function<QFuture<void>()> initializeOfflineStack;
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
