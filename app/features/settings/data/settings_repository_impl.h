#pragma once

#include "app/core/session/register_access.h"
#include "app/features/settings/domain/settings_repository.h"

namespace morvik {

class Clock;
class DocumentDatabase;

// The school's settings and profile in the document database: settings are the documents of `settings`
// whose "schoolId" is the school in effect ("_global" for a user with none), the profile is
// school_profile/<school id>.
class SettingsRepositoryImpl final : public SettingsRepository {
public:
    SettingsRepositoryImpl(DocumentDatabase& documents, const Clock& clock, RegisterAccessSources access);

    FailureOr<std::vector<AppSetting>> getSettingsByCategory(const QString& category) override;
    FailureOr<SchoolProfile> getSchoolProfile() override;
    FailureOr<SchoolProfile> updateSchoolProfile(const SchoolProfileEdit& edit) override;
    FailureOr<AppSetting> updateSettingValue(const AppSetting& setting, const QString& value) override;

    // The school whose settings the user works on: the school in effect, else "_global".
    QString settingsScope() const;
    // The school in effect; none (the profile is "not found") without one.
    std::optional<QString> profileSchool() const;
    // Whether the user may change the settings of the scope (settingsManage; for "_global" also
    // platformManage); the refusal names the missing permission.
    FailureOr<void> mayEditSettings() const;
    FailureOr<void> mayEditProfile() const;

private:
    FailureOr<SchoolProfile> createProfileFromSchool(const QString& schoolId);

    DocumentDatabase& documents_;
    const Clock& clock_;
    RegisterAccessSources access_;
};

// "School profile not found".
Failure schoolProfileNotFound();
// The pseudo school of the platform's own settings.
inline constexpr auto globalSettingsScope = "_global";

} // namespace morvik
