/*
 * Converts settings and school profiles between their structs and JSON objects. A strict field
 * reader fills the members one by one, and its result at the end is either the finished record or
 * a failure, so no caller sees a half-read one. Writing uses the same key names that reading
 * expects, so a written setting or profile can be read back.
 */
#include "app/features/settings/data/settings_record_json.h"

#include "app/core/utils/field_reader.h"

namespace morvik {

FailureOr<AppSetting> appSettingFromJson(const Json& json) {
    JsonFieldReader fields(json, FieldReadMode::strict);
    AppSetting setting;
    setting.key = fields.requiredText("key");
    // The key is read first because it is the fallback here: a record with the key "currency" and
    // no "id" gets the id "currency".
    setting.id = fields.text("id", setting.key);
    setting.value = fields.requiredText("value");
    setting.category = fields.requiredText("category");
    setting.dataType = fields.requiredText("dataType");
    return fields.result(std::move(setting));
}

Json appSettingToJson(const AppSetting& setting) {
    return Json{{"id", toStd(setting.id)},
                {"key", toStd(setting.key)},
                {"value", toStd(setting.value)},
                {"category", toStd(setting.category)},
                {"dataType", toStd(setting.dataType)}};
}

FailureOr<SchoolProfile> schoolProfileFromJson(const Json& json) {
    JsonFieldReader fields(json, FieldReadMode::strict);
    SchoolProfile profile;
    profile.id = fields.requiredText("id");
    profile.name = fields.requiredText("name");
    profile.address = fields.requiredText("address");
    profile.contactEmail = fields.requiredText("contactEmail");
    profile.contactPhone = fields.requiredText("contactPhone");
    profile.logoUrl = fields.requiredText("logoUrl");
    profile.registrationNumber = fields.requiredText("registrationNumber");
    return fields.result(std::move(profile));
}

Json schoolProfileToJson(const SchoolProfile& profile) {
    return Json{{"id", toStd(profile.id)},
                {"name", toStd(profile.name)},
                {"address", toStd(profile.address)},
                {"contactEmail", toStd(profile.contactEmail)},
                {"contactPhone", toStd(profile.contactPhone)},
                {"logoUrl", toStd(profile.logoUrl)},
                {"registrationNumber", toStd(profile.registrationNumber)}};
}

// Leaves out "id" and "logoUrl", which the edit does not carry, so a merged write of these fields
// keeps the logo already stored.
Json schoolProfileEditToJson(const SchoolProfileEdit& edit) {
    return Json{{"name", toStd(edit.name)},
                {"registrationNumber", toStd(edit.registrationNumber)},
                {"address", toStd(edit.address)},
                {"contactEmail", toStd(edit.contactEmail)},
                {"contactPhone", toStd(edit.contactPhone)}};
}

} // namespace morvik
