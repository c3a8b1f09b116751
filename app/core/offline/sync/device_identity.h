#pragma once

#include "app/core/offline/store/local_database.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/uuid.h"

#include <functional>
#include <optional>

namespace morvik {

// The stable id of this installation: the "device_identity" row of `syncMeta`, mirrored in the
// preference "hybrid_device_id" so that it survives the loss of the table file.
class DeviceIdentity {
public:
    using IdSource = std::function<QString()>;

    // `preferences` may be null (no preferences store available).
    DeviceIdentity(LocalDatabase& db, PreferencesStore* preferences, const Clock& clock = Clock::system(),
                   IdSource newId = newUuidV4);

    // The id known, else the row's, else the preference's, else a new UUID; a found or new id is
    // written to the row and the preference.
    FailureOr<QString> getDeviceId();

    static constexpr const char* preferenceKey = "hybrid_device_id";

private:
    LocalDatabase& db_;
    PreferencesStore* preferences_;
    const Clock& clock_;
    IdSource newId_;
    std::optional<QString> deviceId_;
};

} // namespace morvik
