#pragma once

#include "morvik/platform/plugin_registry.h"

#include <QtCore/QFuture>
#include <QtCore/QString>

namespace morvik {

// The deployment's cloud project, a setting of the build passed unchanged to the cloud backend.
struct CloudProjectOptions {
    QString apiKey;
    QString appId;
    QString messagingSenderId;
    QString projectId;
    QString authDomain;
    QString storageBucket;

    // The options this build was configured with.
    static CloudProjectOptions fromBuild();
};

// Initialises the cloud backend (the document database, sign-in and storage behind it).
class CloudCorePlugin : public Plugin {
public:
    // Completes when the default application is initialised; fails with the backend's error.
    virtual QFuture<void> initializeApp(const CloudProjectOptions& options) = 0;
    // How many cloud applications are initialised (0 until the default one is).
    virtual int initializedAppCount() const = 0;
};

// The analytics collection switch.
class AnalyticsPlugin : public Plugin {
public:
    virtual QFuture<void> setAnalyticsCollectionEnabled(bool enabled) = 0;
};

} // namespace morvik
