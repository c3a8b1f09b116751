#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/enterprise/preferences_opener.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// This installation as the enterprise services know it, kept across restarts.
struct DeviceRecord {
    QString deviceId;
    QDateTime registeredAt;
    QString platform;
    QString appVersion;
    QDateTime lastSeenAt;
    bool biometricCapable = false;

    bool operator==(const DeviceRecord&) const = default;
};

Json deviceRecordToJson(const DeviceRecord& record);
// Missing fields take their defaults (a missing or unreadable time is `now`); nothing when the
// value is not an object or a field holds a value of another type.
std::optional<DeviceRecord> deviceRecordFromJson(const Json& json, const QDateTime& now);

// The device record in the preference "enterprise.device_registry.v1".
class DeviceRegistry {
public:
    static constexpr const char* preferenceKey = "enterprise.device_registry.v1";

    explicit DeviceRegistry(PreferencesOpener openPreferences = openApplicationPreferences,
                            const Clock& clock = Clock::system());

    // The stored record; when there is none or it cannot be read, a new one (new id, both times now,
    // the platform label or "unknown") is stored and given.
    FailureOr<DeviceRecord> currentDevice(const std::optional<QString>& platformLabel = std::nullopt);
    // Moves the last-seen time to now and the version to this program's.
    FailureOr<void> touch();

private:
    PreferencesOpener openPreferences_;
    const Clock& clock_;
};

} // namespace morvik
