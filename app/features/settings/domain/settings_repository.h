#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/settings/domain/settings_records.h"

#include <vector>

namespace morvik {

// The settings and the profile of the school in effect; a user with no school in effect works on the
// platform's settings ("_global").
class SettingsRepository {
public:
    virtual ~SettingsRepository() = default;

    virtual FailureOr<std::vector<AppSetting>> getSettingsByCategory(const QString& category) = 0;
    // The school's profile; a missing one is made from the school's record for a settingsManage holder,
    // else "School profile not found".
    virtual FailureOr<SchoolProfile> getSchoolProfile() = 0;

    // Stores the five edited fields of the school's profile and gives the stored profile.
    virtual FailureOr<SchoolProfile> updateSchoolProfile(const SchoolProfileEdit& edit) = 0;
    // Stores a setting's new value (any text) and gives the stored setting.
    virtual FailureOr<AppSetting> updateSettingValue(const AppSetting& setting, const QString& value) = 0;
};

} // namespace morvik
