#pragma once

#include "app/core/utils/json.h"

#include <optional>
#include <string>
#include <vector>

namespace morvik {

// The fields an update changed, with their values in the row it was based on: kept in the update's
// payload under `syncFieldChangeKey`, beside the whole record, so the upload writes those fields alone
// and leaves what another desk changed meanwhile. A payload without it (queued before) is uploaded whole.
struct SyncFieldChange {
    std::vector<std::string> fields;
    Json base = Json::object(); // changed field -> value before the change (null when it had none)
    Json baseUpdatedAt;         // the version the change was based on
};

inline constexpr const char* syncFieldChangeKey = "fieldChange";

// `payload` with the fields it changes over `baseRow` (the local row before the change) recorded.
Json withSyncFieldChange(const Json& payload, const Json& baseRow);

// The recorded change of a payload; none for a payload that carries none.
std::optional<SyncFieldChange> syncFieldChangeOf(const Json& payload);

} // namespace morvik
