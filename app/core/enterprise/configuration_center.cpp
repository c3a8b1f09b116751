#include "app/core/enterprise/configuration_center.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/enterprise/enterprise_config.h"
#include "app/core/enterprise/storage_adapter_registry.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// A setting given as any value is kept as its text.
void takeText(const JsonFieldReader& settings, const char* key, QString& target) {
    if (const Json* value = settings.value(key)) target = jsonValueText(*value);
}

// A flag of another type leaves the setting as it was.
void takeBool(JsonFieldReader& settings, const char* key, std::optional<bool>& target) {
    if (const auto flag = settings.optionalFlag(key)) target = flag;
}

} // namespace

ConfigurationCenter::ConfigurationCenter(EnterpriseConfig& config, StorageAdapterRegistry& storage,
                                         PreferencesOpener openPreferences)
    : config_(config), storage_(storage), openPreferences_(std::move(openPreferences)) {}

void ConfigurationCenter::load() {
    const auto preferences = openPreferences_();
    if (!preferences) return;
    const auto stored = (*preferences)->getString(QString::fromLatin1(preferenceKey));
    if (!stored) return;
    const Json json = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return; // undecodable text is discarded as well
    JsonFieldReader settings(json);

    takeText(settings, "logLevel", logLevel_);
    takeText(settings, "preferredThemeMode", preferredThemeMode_);
    takeBool(settings, "denseUi", denseUi_);
    takeBool(settings, "animationsEnabled", animationsEnabled_);
    takeBool(settings, "diagnosticsEnabled", diagnosticsEnabled_);
    takeBool(settings, "autoUpdateCheck", autoUpdateCheck_);

    if (const auto backend = settings.optionalText("storageBackend")) {
        if (const auto kind = storageBackendKindNamed(*backend)) {
            if (storage_.select(*kind).isFailure())
                return; // the flags of a configuration whose backend fails stay unapplied
        }
    }

    const Json flags = settings.map("featureFlags");
    for (const auto& [name, enabled] : flags.items())
        if (enabled.is_boolean()) config_.setFlag(fromStd(name), enabled.get<bool>());
}

} // namespace morvik
