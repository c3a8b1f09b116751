/*
 * Keeps one device record as JSON text in a preference. Reading turns the text back into a record,
 * and text that yields none is replaced by a newly created record. touch builds on currentDevice,
 * so it too creates a record when there is none, then writes it again with a new time and version.
 * Failures to open the preferences or to write go back to the caller.
 */
#include "app/core/enterprise/device_registry.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_version.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/uuid.h"

namespace morvik {

namespace {

FailureOr<void> store(PreferencesStore& preferences, const DeviceRecord& record) {
    return preferences.setString(QString::fromLatin1(DeviceRegistry::preferenceKey),
                                 fromStd(deviceRecordToJson(record).dump()));
}

} // namespace

Json deviceRecordToJson(const DeviceRecord& record) {
    return Json{
        {"deviceId", toStd(record.deviceId)},
        {"registeredAt", toStd(isoDateTimeText(record.registeredAt))},
        {"platform", toStd(record.platform)},
        {"appVersion", toStd(record.appVersion)},
        {"lastSeenAt", toStd(isoDateTimeText(record.lastSeenAt))},
        {"biometricCapable", record.biometricCapable},
    };
}

std::optional<DeviceRecord> deviceRecordFromJson(const Json& json, const QDateTime& now) {
    if (!json.is_object()) return std::nullopt;
    JsonFieldReader read(json, FieldReadMode::strict);
    // The times and the flag fall back to their defaults whatever they hold.
    JsonFieldReader lenient(json);
    // The initializers run before result is entered, so it judges the record after the strict
    // reads are done. A platform of 7 gives no record, while a biometricCapable of 7 only falls
    // back to its default.
    auto record = read.result(DeviceRecord{
        .deviceId = read.text("deviceId"),
        .registeredAt = lenient.time("registeredAt", now),
        .platform = read.text("platform", QStringLiteral("unknown")),
        .appVersion = read.text("appVersion"),
        .lastSeenAt = lenient.time("lastSeenAt", now),
        .biometricCapable = lenient.flag("biometricCapable"),
    });
    if (!record) return std::nullopt;
    return std::move(*record);
}

DeviceRegistry::DeviceRegistry(PreferencesOpener openPreferences, const Clock& clock)
    : openPreferences_(std::move(openPreferences)), clock_(clock) {}

FailureOr<DeviceRecord> DeviceRegistry::currentDevice(const std::optional<QString>& platformLabel) {
    const auto preferences = openPreferences_();
    if (!preferences) return preferences.failure();
    const QDateTime now = clock_.now();
    if (const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey))) {
        // Text that does not parse becomes a discarded value, which is not an object, so
        // deviceRecordFromJson gives nothing and a new record is made below.
        const Json json = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
        if (auto record = deviceRecordFromJson(json, now)) return *record;
    }
    // platformLabel counts only here; a stored record keeps the platform it was created with.
    const DeviceRecord created{
        .deviceId = newUuidV4(),
        .registeredAt = now,
        .platform = platformLabel.value_or(QStringLiteral("unknown")),
        .appVersion = QString::fromLatin1(enterpriseAppVersion),
        .lastSeenAt = now,
        .biometricCapable = false,
    };
    // A record that could not be stored is not handed out, since the next call would not find its
    // id.
    if (auto stored = store(**preferences, created); !stored) return stored.failure();
    return created;
}

FailureOr<void> DeviceRegistry::touch() {
    auto record = currentDevice();
    if (!record) return record.failure();
    record->lastSeenAt = clock_.now();
    record->appVersion = QString::fromLatin1(enterpriseAppVersion);
    const auto preferences = openPreferences_();
    if (!preferences) return preferences.failure();
    return store(**preferences, *record);
}

} // namespace morvik
