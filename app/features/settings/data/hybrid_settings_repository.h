#pragma once

#include "app/core/registers/offline_first_register.h"
#include "app/features/settings/domain/settings_repository.h"

#include <memory>

namespace morvik {

class SettingsRepositoryImpl;

// The settings and profile of the school in effect, offline first: an online read keeps its rows in the
// local tables `settings` and `schoolProfile` (never over a row holding an unsent edit) and the profile in
// the cache; offline, or when the document database refuses, the school's local copy answers. An edit
// goes to the document database online; offline (or unreachable) it is a dirty row and an update queued
// for the synchroniser.
class HybridSettingsRepository final : public SettingsRepository {
public:
    HybridSettingsRepository(std::shared_ptr<SettingsRepositoryImpl> cloud, OfflineRegisterStore::Services services);

    FailureOr<std::vector<AppSetting>> getSettingsByCategory(const QString& category) override;
    FailureOr<SchoolProfile> getSchoolProfile() override;
    FailureOr<SchoolProfile> updateSchoolProfile(const SchoolProfileEdit& edit) override;
    FailureOr<AppSetting> updateSettingValue(const AppSetting& setting, const QString& value) override;

    // The most local settings rows a read takes.
    static constexpr int localSettingsLimit = 1000;

private:
    FailureOr<std::vector<AppSetting>> localSettings(const QString& scope, const QString& category) const;
    FailureOr<SchoolProfile> localProfile(const QString& school) const;
    // Keeps a profile read or written in the cloud: its row, then the two cache entries. With
    // `overLocalChange` false a row holding an unsent edit stays, and its profile is given instead.
    FailureOr<SchoolProfile> putProfile(const SchoolProfile& profile, bool overLocalChange);
    FailureOr<SchoolProfile> queueProfileEdit(const QString& school, const SchoolProfileEdit& edit);
    FailureOr<AppSetting> queueSettingEdit(const AppSetting& setting, const QString& value);

    std::shared_ptr<SettingsRepositoryImpl> cloud_;
    OfflineRegisterStore::Services services_;
    OfflineRegisterStore settings_;
    OfflineRegisterStore profiles_;
};

// The local row of a setting of `scope` (clean: a cloud copy; dirty: an unsent edit).
Json settingRow(const AppSetting& setting, const QString& scope, bool dirty);
// The local row of a profile; its school is the profile's id.
Json schoolProfileLocalRow(const SchoolProfile& profile, bool dirty, const QDateTime& now);

} // namespace morvik
