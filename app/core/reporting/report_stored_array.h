#pragma once

#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <functional>

namespace morvik {

class NativeStorageProvider;

// Reads the JSON array stored as text under `key`, handing `take` each element that is an object, in
// order; elements of another kind are skipped. Reading stops silently at text that is not a JSON array or
// at the first object `take` refuses (returns false): what was taken before stays.
void readStoredReportArray(const NativeStorageProvider& storage, const QString& key,
                           const std::function<bool(const Json& element)>& take);

} // namespace morvik
