/*
 * Restores saved settings from one JSON text in the preferences. load works in stages: plain
 * settings first, then the storage backend, then the feature flags, and each stage keeps what the
 * earlier ones applied. Missing preferences, missing text or text that is not a JSON object leave
 * everything as it was.
 */
#include "app/core/services/enterprise/configuration_center.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/services/enterprise/enterprise_config.h"
#include "app/core/services/enterprise/storage_adapter_registry.h"
#include "app/core/utils/json.h"

namespace morvik {

namespace {

// An absent or null entry keeps the target's present value; any other type is turned into text.
void takeText(const Json& settings, const char* key, QString& target) {
    if (const auto it = settings.find(key); it != settings.end() && !it->is_null()) target = jsonValueText(*it);
}

// Stricter than takeText: the string "true" or the number 1 is ignored, and the target keeps its
// value.
void takeBool(const Json& settings, const char* key, std::optional<bool>& target) {
    if (const auto it = settings.find(key); it != settings.end() && it->is_boolean()) target = it->get<bool>();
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
    const Json settings = Json::parse(toStd(*stored), nullptr, /*allow_exceptions=*/false);
    if (!settings.is_object()) return; // undecodable text is discarded as well

    takeText(settings, "logLevel", logLevel_);
    takeText(settings, "preferredThemeMode", preferredThemeMode_);
    takeBool(settings, "denseUi", denseUi_);
    takeBool(settings, "animationsEnabled", animationsEnabled_);
    takeBool(settings, "diagnosticsEnabled", diagnosticsEnabled_);
    takeBool(settings, "autoUpdateCheck", autoUpdateCheck_);

    // A backend name that is not known is passed over and the flags below still apply; only a
    // known backend that fails to be selected ends the load.
    if (const auto backend = settings.find("storageBackend"); backend != settings.end() && backend->is_string()) {
        if (const auto kind = storageBackendKindNamed(fromStd(backend->get<std::string>()))) {
            if (storage_.select(*kind).isFailure())
                return; // the flags of a configuration whose backend fails stay unapplied
        }
    }

    if (const auto flags = settings.find("featureFlags"); flags != settings.end() && flags->is_object()) {
        // Flags are set one by one, so those not named in the stored object keep their state, and
        // entries that are not boolean are skipped.
        for (const auto& [name, enabled] : flags->items())
            if (enabled.is_boolean()) config_.setFlag(fromStd(name), enabled.get<bool>());
    }
}

} // namespace morvik
