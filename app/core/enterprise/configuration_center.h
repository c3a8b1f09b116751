#pragma once

#include "app/core/enterprise/preferences_opener.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

class EnterpriseConfig;
class StorageAdapterRegistry;

// The settings an administrator leaves in the preference "enterprise.configuration_center.v1" (a
// JSON object written outside this program): log level, preferred theme, storage backend and
// feature flags.
class ConfigurationCenter {
public:
    static constexpr const char* preferenceKey = "enterprise.configuration_center.v1";

    ConfigurationCenter(EnterpriseConfig& config, StorageAdapterRegistry& storage,
                        PreferencesOpener openPreferences = openApplicationPreferences);

    // Applies the stored object. Settings it lacks keep their values; anything unreadable, or a
    // storage backend that does not open, ends the load quietly and leaves what follows unapplied.
    void load();

    const QString& logLevel() const { return logLevel_; }
    const QString& preferredThemeMode() const { return preferredThemeMode_; }
    const std::optional<bool>& denseUi() const { return denseUi_; }
    const std::optional<bool>& animationsEnabled() const { return animationsEnabled_; }
    const std::optional<bool>& diagnosticsEnabled() const { return diagnosticsEnabled_; }
    const std::optional<bool>& autoUpdateCheck() const { return autoUpdateCheck_; }

private:
    EnterpriseConfig& config_;
    StorageAdapterRegistry& storage_;
    PreferencesOpener openPreferences_;
    QString logLevel_ = QStringLiteral("info");
    QString preferredThemeMode_ = QStringLiteral("system");
    std::optional<bool> denseUi_;
    std::optional<bool> animationsEnabled_;
    std::optional<bool> diagnosticsEnabled_;
    std::optional<bool> autoUpdateCheck_;
};

} // namespace morvik
