#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/settings/domain/settings_records.h"

namespace morvik {

// The record forms of the settings. Every field is required text: a missing, null or other-typed
// field fails the record ("\"value\" is not a text"). A setting's "id" is optional (the key stands in).
FailureOr<AppSetting> appSettingFromJson(const Json& json);
// {"id", "key", "value", "category", "dataType"}.
Json appSettingToJson(const AppSetting& setting);

FailureOr<SchoolProfile> schoolProfileFromJson(const Json& json);
// The seven keys "id", "name", "address", "contactEmail", "contactPhone", "logoUrl", "registrationNumber".
Json schoolProfileToJson(const SchoolProfile& profile);

// The document fields of the profile's edit, in the profile's own names.
Json schoolProfileEditToJson(const SchoolProfileEdit& edit);

} // namespace morvik
