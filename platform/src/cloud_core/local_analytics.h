#pragma once

#include "cloud_core/console_line.h"
#include "morvik/platform/cloud_core_plugin.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Analytics of this machine: nothing is collected or sent anywhere. The collection switch is kept in
// a small state file, and the first call says in one console line that analytics is local only.
class LocalAnalytics final : public AnalyticsPlugin {
public:
    LocalAnalytics(QString stateFile, ConsoleLineWriter writeLine);

    QFuture<void> setAnalyticsCollectionEnabled(bool enabled) override;
    // The kept switch, or none before it was ever set.
    std::optional<bool> collectionEnabled() const;

private:
    QString stateFile_;
    ConsoleLineWriter writeLine_;
    bool announced_ = false;
};

} // namespace morvik
