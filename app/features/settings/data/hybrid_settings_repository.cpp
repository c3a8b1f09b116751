/*
 * Serves settings and the school profile from the cloud while online and from the local registers
 * otherwise. A cloud read is first written to the register, and what the register then holds is
 * returned, so an unsent local edit is not hidden by the cloud's copy. An edit goes to the cloud
 * first; if the cloud can't be reached, it is stored as a dirty row and queued for upload. The
 * profile is also kept in the cache, which local reads try before the table, so each profile write
 * updates both.
 */
#include "app/features/settings/data/hybrid_settings_repository.h"

#include "app/core/cache/app_cache.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/features/settings/data/settings_record_json.h"
#include "app/features/settings/data/settings_repository_impl.h"

namespace morvik {

namespace {

// The profile is cached twice, under this fixed key and under the school's id. Both writers,
// putProfile and queueProfileEdit, must keep the two entries equal.
const QString profileCacheKey = QStringLiteral("_school_profile");

OfflineRegister settingsRegister() {
    return {.table = LocalEntityType::settings,
            .entityType = QStringLiteral("settings"),
            .cacheNamespace = QStringLiteral("cache.settings")};
}

// Shares its cache namespace with the settings register; the table and the entity type tell the
// two apart.
OfflineRegister schoolProfileRegister() {
    return {.table = LocalEntityType::schoolProfile,
            .entityType = QStringLiteral("schoolProfile"),
            .cacheNamespace = QStringLiteral("cache.settings")};
}

// A missing or non-text field reads as empty text, so a cached object without a usable id does not
// match a school's id in localProfile.
QString rowText(const Json& row, const char* field) {
    const auto found = row.find(field);
    return found != row.end() && found->is_string() ? fromStd(found->get<std::string>()) : QString();
}

// A local settings row as a setting: its record form, with what the form lacks taken from the row.
FailureOr<AppSetting> settingOfRow(const Json& row) {
    Json map = EntityJsonCodec::domainMap(row);
    // The domain map wins wherever it has a field; the row's columns only fill gaps. A row with no
    // key column uses its id as the key, and null if it has neither, which is left to
    // appSettingFromJson to judge.
    if (!map.contains("key")) map["key"] = row.contains("key") ? row["key"] : row.value("id", Json());
    if (!map.contains("value") && row.contains("valueJson")) map["value"] = row["valueJson"];
    if (!map.contains("category") && row.contains("category")) map["category"] = row["category"];
    if (!map.contains("dataType")) map["dataType"] = row.value("dataType", Json("String"));
    if (!map.contains("id") && row.contains("id")) map["id"] = row["id"];
    auto setting = appSettingFromJson(map);
    if (!setting) return ServerFailure(setting.failure().message);
    return setting;
}

// Takes the profile by value and replaces just the five editable fields, so the id and whatever
// else the base profile carries survive the edit.
SchoolProfile editedProfile(SchoolProfile profile, const SchoolProfileEdit& edit) {
    profile.name = edit.name;
    profile.registrationNumber = edit.registrationNumber;
    profile.address = edit.address;
    profile.contactEmail = edit.contactEmail;
    profile.contactPhone = edit.contactPhone;
    return profile;
}

} // namespace

// The id is kept as a column and dropped from the payload; settingOfRow puts it back when it
// decodes the row. `dirty` and `syncStatus` come from the same flag and so cannot disagree: true
// gives "pending", false gives "synced".
Json settingRow(const AppSetting& setting, const QString& scope, bool dirty) {
    Json payload = appSettingToJson(setting);
    payload.erase("id");
    return Json{{"id", toStd(setting.id)},
                {"schoolId", toStd(scope)},
                {"key", toStd(setting.key)},
                {"valueJson", toStd(setting.value)},
                {"category", toStd(setting.category)},
                {"dataType", toStd(setting.dataType)},
                {"dirty", dirty},
                {"syncStatus", dirty ? "pending" : "synced"},
                {"payload", std::move(payload)}};
}

// The profile's id is both the row's id and its schoolId. That lets localProfile find the row by
// school while putProfile looks it up by profile id.
Json schoolProfileLocalRow(const SchoolProfile& profile, bool dirty, const QDateTime& now) {
    return Json{{"id", toStd(profile.id)},
                {"schoolId", toStd(profile.id)},
                {"name", toStd(profile.name)},
                {"address", toStd(profile.address)},
                {"phone", toStd(profile.contactPhone)},
                {"email", toStd(profile.contactEmail)},
                {"dirty", dirty},
                {"syncStatus", dirty ? "pending" : "synced"},
                {"payload", schoolProfileToJson(profile)},
                {"updatedAt", toStd(isoDateTimeText(now))}};
}

HybridSettingsRepository::HybridSettingsRepository(std::shared_ptr<SettingsRepositoryImpl> cloud,
                                                   OfflineRegisterStore::Services services)
    : cloud_(std::move(cloud)), services_(services), settings_(settingsRegister(), services),
      profiles_(schoolProfileRegister(), services) {}

// Online, the category is fetched, stored as clean rows and read back from what the register kept.
// A failure to store ends the call; only a failed cloud read falls back to the local rows.
FailureOr<std::vector<AppSetting>> HybridSettingsRepository::getSettingsByCategory(const QString& category) {
    const QString scope = cloud_->settingsScope();
    if (settings_.online()) {
        auto remote = cloud_->getSettingsByCategory(category);
        if (remote) {
            std::vector<Json> rows;
            rows.reserve(remote->size());
            for (const AppSetting& setting : *remote)
                rows.push_back(settingRow(setting, scope, false));
            auto kept = OfflineRegisterStore::guarded([&] { return settings_.putCloudRows(rows); });
            if (!kept) return kept.failure();
            std::vector<AppSetting> served;
            served.reserve(kept->size());
            // Entries of `kept` pair with `remote` by position, so the index must advance over
            // skipped ones too. With three settings and the second null, two are served, and the
            // third still takes its id from remote[2].
            for (std::size_t i = 0; i < kept->size(); ++i) {
                const Json& form = (*kept)[i];
                if (form.is_null()) continue; // deleted on this desk
                Json row = form;
                row["id"] = toStd((*remote)[i].id);
                auto setting = settingOfRow(row);
                // One row that cannot be decoded fails the whole list instead of being left out of
                // it.
                if (!setting) return setting.failure();
                served.push_back(std::move(*setting));
            }
            return served;
        }
        // The result is not looked at here, unlike in the updates: whatever made the read fail,
        // the local rows are the answer.
        settings_.noteCloudUnreachable(remote.failure());
    }
    return localSettings(scope, category);
}

FailureOr<std::vector<AppSetting>> HybridSettingsRepository::localSettings(const QString& scope,
                                                                           const QString& category) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<AppSetting>> {
        LocalQuery query;
        query.schoolId = scope;
        query.limit = localSettingsLimit;
        query.filters = Json{{"category", toStd(category)}};
        std::vector<AppSetting> settings;
        for (const Json& row : settings_.query(query)) {
            auto setting = settingOfRow(row);
            if (!setting) return setting.failure();
            // The filter ran on the row's column, but settingOfRow prefers the category in the
            // domain map, so the decoded setting is checked again.
            if (setting->category == category) settings.push_back(std::move(*setting));
        }
        return settings;
    });
}

FailureOr<SchoolProfile> HybridSettingsRepository::getSchoolProfile() {
    const std::optional<QString> school = cloud_->profileSchool();
    if (!school) return schoolProfileNotFound();
    if (profiles_.online()) {
        auto remote = cloud_->getSchoolProfile();
        // Stored with `overLocalChange` false, so the profile returned may be this desk's unsent
        // edit and not the one just fetched.
        if (remote) return putProfile(*remote, false);
        profiles_.noteCloudUnreachable(remote.failure());
    }
    return localProfile(*school);
}

FailureOr<SchoolProfile> HybridSettingsRepository::localProfile(const QString& school) const {
    // The cached profile counts only if its id is the school asked for, so that one cached for
    // another school is not served. If it does not parse, the table is read instead.
    if (const CachedJson cached = services_.cache.settings();
        cached && cached->is_object() && rowText(*cached, "id") == school) {
        if (auto profile = schoolProfileFromJson(*cached)) return profile;
    }
    return OfflineRegisterStore::guarded([&]() -> FailureOr<SchoolProfile> {
        LocalQuery query;
        query.schoolId = school;
        query.limit = 1;
        const std::vector<Json> rows = profiles_.query(query);
        if (rows.empty()) return schoolProfileNotFound();
        auto profile = schoolProfileFromJson(EntityJsonCodec::domainMap(rows.front()));
        if (!profile) return ServerFailure(profile.failure().message);
        return profile;
    });
}

// `overLocalChange` is true after the cloud has accepted an edit, when the row is replaced
// outright, and false after a plain read, when a pending local edit must survive.
FailureOr<SchoolProfile> HybridSettingsRepository::putProfile(const SchoolProfile& profile, bool overLocalChange) {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<SchoolProfile> {
        const Json row = schoolProfileLocalRow(profile, false, profiles_.now());
        SchoolProfile kept = profile;
        if (overLocalChange) {
            if (auto stored = profiles_.putRow(row); !stored) return stored.failure();
        } else {
            auto written = profiles_.putCloudRow(row);
            if (!written) return written.failure();
            if (!*written) {
                // An unsent edit of this desk stands over the cloud's copy until it is uploaded.
                const std::optional<Json> local = profiles_.row(profile.id);
                // With no local row to show in its place, the cloud's profile is returned and the
                // cache is left as it was.
                if (!local) return profile;
                auto localForm = schoolProfileFromJson(EntityJsonCodec::domainMap(*local));
                if (!localForm) return ServerFailure(localForm.failure().message);
                kept = *localForm;
            }
        }
        // The cache gets `kept`, not `profile`: localProfile reads the cache first, and would
        // otherwise show the cloud's copy over an unsent edit.
        const Json json = schoolProfileToJson(kept);
        if (auto cached = services_.cache.cacheSettings(profileCacheKey, json); !cached) return cached.failure();
        if (auto cached = services_.cache.cacheSettings(kept.id, json); !cached) return cached.failure();
        return kept;
    });
}

FailureOr<SchoolProfile> HybridSettingsRepository::updateSchoolProfile(const SchoolProfileEdit& edit) {
    // Checked before the online test, so an edit made offline needs the same permission as one
    // sent directly.
    if (auto allowed = cloud_->mayEditProfile(); !allowed) return allowed.failure();
    const std::optional<QString> school = cloud_->profileSchool();
    if (!school) return schoolProfileNotFound();
    if (profiles_.online()) {
        auto stored = cloud_->updateSchoolProfile(edit);
        if (stored) return putProfile(*stored, true);
        // Only a failure that counts as the cloud being unreachable leads to the queue. Any other
        // is returned to the caller, and nothing is stored or queued.
        if (!profiles_.noteCloudUnreachable(stored.failure())) return stored.failure();
    }
    return queueProfileEdit(*school, edit);
}

FailureOr<SchoolProfile> HybridSettingsRepository::queueProfileEdit(const QString& school,
                                                                    const SchoolProfileEdit& edit) {
    auto local = localProfile(school);
    // If no local profile can be read, the edit is laid over one that holds just the school's id.
    const SchoolProfile base = local ? *local : SchoolProfile{.id = school};
    const SchoolProfile profile = editedProfile(base, edit);
    return OfflineRegisterStore::guarded([&]() -> FailureOr<SchoolProfile> {
        // One time is taken for both the row and the queued payload, so the two carry the same
        // `updatedAt`.
        const QDateTime now = profiles_.now();
        if (auto stored = profiles_.putRow(schoolProfileLocalRow(profile, true, now)); !stored) return stored.failure();
        const Json json = schoolProfileToJson(profile);
        if (auto cached = services_.cache.cacheSettings(profileCacheKey, json); !cached) return cached.failure();
        if (auto cached = services_.cache.cacheSettings(profile.id, json); !cached) return cached.failure();
        // The queue carries the edit alone, while the row and the cache hold the whole merged
        // profile.
        Json payload = schoolProfileEditToJson(edit);
        payload["updatedAt"] = toStd(isoDateTimeText(now));
        auto queued = profiles_.enqueue(school, SyncQueueOperation::update, payload, SyncQueuePriority::change, school);
        if (!queued) return queued.failure();
        return profile;
    });
}

FailureOr<AppSetting> HybridSettingsRepository::updateSettingValue(const AppSetting& setting, const QString& value) {
    if (auto allowed = cloud_->mayEditSettings(); !allowed) return allowed.failure();
    if (settings_.online()) {
        auto stored = cloud_->updateSettingValue(setting, value);
        if (stored) {
            // Uses putRow, as putProfile does after an accepted edit: the cloud has just taken
            // this value, so the row is stored as clean.
            auto kept = OfflineRegisterStore::guarded(
                [&] { return settings_.putRow(settingRow(*stored, cloud_->settingsScope(), false)); });
            if (!kept) return kept.failure();
            return stored;
        }
        if (!settings_.noteCloudUnreachable(stored.failure())) return stored.failure();
    }
    return queueSettingEdit(setting, value);
}

FailureOr<AppSetting> HybridSettingsRepository::queueSettingEdit(const AppSetting& setting, const QString& value) {
    const QString scope = cloud_->settingsScope();
    return OfflineRegisterStore::guarded([&]() -> FailureOr<AppSetting> {
        const std::optional<Json> row = settings_.row(setting.id);
        // An offline edit needs a row already held for the school in scope; an unknown id and
        // another school's row give the same failure.
        if (!row || OfflineRegisterStore::schoolOfRow(*row) != scope)
            return NotFoundFailure(QStringLiteral("Setting not found"));
        auto stored = settingOfRow(*row);
        if (!stored) return stored.failure();
        // Starts from the stored row, not from the caller's `setting`, of which only the id is
        // used. An outdated category or key in the caller's copy therefore does not reach the row.
        AppSetting updated = *stored;
        updated.value = value;
        const QDateTime now = settings_.now();
        Json changed = settingRow(updated, scope, true);
        // settingRow sets no time, unlike schoolProfileLocalRow, so it is added here, and the same
        // `now` goes into the payload below.
        changed["updatedAt"] = toStd(isoDateTimeText(now));
        if (auto written = settings_.putRow(changed); !written) return written.failure();
        const Json payload{{"value", toStd(value)}, {"updatedAt", toStd(isoDateTimeText(now))}};
        auto queued =
            settings_.enqueue(setting.id, SyncQueueOperation::update, payload, SyncQueuePriority::change, scope);
        if (!queued) return queued.failure();
        return updated;
    });
}

} // namespace morvik
