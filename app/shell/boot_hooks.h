#pragma once

#include <QtCore/QFuture>

#include <functional>

namespace morvik {

class PreferencesStore;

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

} // namespace morvik
