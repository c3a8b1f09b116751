#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

class NativePathResolver;
class PreferencesStore;

// The desktop services' small state (feeds, histories, layouts, report schedules) as text and JSON
// objects under "native_storage." keys of the preferences store.
class NativeStorageProvider {
public:
    static constexpr const char* keyPrefix = "native_storage.";

    // `store` is null when the preferences store could not be opened: reads then give nothing and
    // writes do nothing.
    NativeStorageProvider(NativePathResolver& paths, PreferencesStore* store) : paths_(paths), store_(store) {}

    // Resolves the folders, then binds the store. Before this the provider has no store.
    void initialize();

    std::optional<QString> getString(const QString& key) const;
    FailureOr<void> setString(const QString& key, const QString& text);

    // The stored JSON object; nothing when the key is absent, the text is not JSON or not an object.
    std::optional<Json> getJson(const QString& key) const;
    FailureOr<void> setJson(const QString& key, const Json& object);
    // The same without the event loop waiting for the disk: reads see the object at once, the file is
    // rewritten on a worker and `written` gets that outcome on the event loop (at once without a store).
    void setJsonInBackground(const QString& key, const Json& object,
                             std::function<void(const FailureOr<void>&)> written);

    static QString storeKey(const QString& key) { return QString::fromLatin1(keyPrefix) + key; }

private:
    NativePathResolver& paths_;
    PreferencesStore* store_;
    PreferencesStore* bound_ = nullptr;
};

} // namespace morvik
