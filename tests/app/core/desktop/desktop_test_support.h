/*
 * Builds the storage side of the desktop for tests, with its paths and its preferences file inside
 * one given folder. A fake lookup answers from a fixed map, a resolver is made over it, and the
 * storage struct joins that resolver with a JSON preferences store. The storage provider and the
 * preferences share this one store, and constructing the struct initialises them in that order.
 */
#pragma once

#include "app/core/desktop/desktop_preferences.h"
#include "app/core/desktop/folder_lookup.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/plugins/preferences_store.h"

#include "support/temporary_folder.h"

#include <QtCore/QDir>

#include <map>
#include <memory>

namespace morvik::testing {

// A folder lookup that knows only the folders it was given.
class FakeFolderLookup final : public FolderLookup {
public:
    explicit FakeFolderLookup(std::map<StandardFolder, QString> folders = {}) : folders_(std::move(folders)) {}

    std::optional<QString> find(StandardFolder folder) const override {
        const auto it = folders_.find(folder);
        // A folder missing from the map gives nullopt rather than an empty path, so a test can act
        // out a platform that does not offer it.
        if (it == folders_.end()) return std::nullopt;
        return it->second;
    }

private:
    std::map<StandardFolder, QString> folders_;
};

// A resolver whose every folder lies inside `root`.
inline std::unique_ptr<NativePathResolver> resolverInside(const QString& root) {
    return std::make_unique<NativePathResolver>(std::make_unique<FakeFolderLookup>(std::map<StandardFolder, QString>{
                                                    {StandardFolder::documents, root + "/home/Documents"},
                                                    {StandardFolder::downloads, root + "/home/Downloads"},
                                                    {StandardFolder::applicationSupport, root + "/support"},
                                                    {StandardFolder::temporary, root + "/tmp"},
                                                    {StandardFolder::applicationCache, root + "/cache"}}),
                                                FolderEnvironment{}, root + "/system-tmp");
}

// The desktop's storage over a preferences file in a temporary folder, initialised; `writer` (when given)
// writes the preferences file.
struct DesktopStorage {
    explicit DesktopStorage(const QString& root, JsonFilePreferencesStore::Writer writer = {})
        : paths(resolverInside(root)),
          store(std::make_unique<JsonFilePreferencesStore>(root + "/preferences.json", std::move(writer))),
          storage(*paths, store.get()), preferences(storage, store.get()) {
        storage.initialize();
        preferences.initialize();
    }

    // Declaration order is construction order: `storage` refers to the resolver and the store, and
    // `preferences` refers to `storage`, so each must follow what it uses. Destruction runs in
    // reverse, so no member outlives its target.
    std::unique_ptr<NativePathResolver> paths;
    std::unique_ptr<JsonFilePreferencesStore> store;
    NativeStorageProvider storage;
    DesktopPreferences preferences;
};

} // namespace morvik::testing
