#pragma once

#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_loader.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/utils/json.h"

#include "support/event_loop.h"

#include <functional>
#include <map>
#include <memory>

namespace morvik::testing {

// Asset files held in memory; a path without a file fails as a missing asset does.
class MemoryAssetBundle final : public AssetBundle {
public:
    std::map<QString, QByteArray> files;
    QStringList loaded; // every path asked for, in order
    // Runs before each load (a test makes it throw to break the load).
    std::function<void(const QString& path)> beforeLoad;

    FailureOr<QByteArray> load(const QString& path) override {
        loaded.append(path);
        if (beforeLoad) beforeLoad(path);
        const auto found = files.find(path);
        if (found == files.end()) return NotFoundFailure(QStringLiteral("Unable to load asset: ") + path);
        return found->second;
    }
};

inline QByteArray jsonBytes(const Json& value) {
    return QByteArray::fromStdString(value.dump());
}

// Rows of the given field holding each name.
inline Json namedRows(const QStringList& names) {
    Json rows = Json::array();
    for (const QString& name : names)
        rows.push_back({{"name", toStd(name)}});
    return rows;
}

inline Json pinRow(const char* pin, const char* state, const char* district, const char* city, const char* postOffice) {
    return {{"pin", pin}, {"state", state}, {"district", district}, {"city", city}, {"postOffice", postOffice}};
}

// A master data service of its own (not the process's) over files in memory.
class MasterDataFixture {
public:
    MasterDataFixture() : assets(std::make_shared<MemoryAssetBundle>()) {}

    void setFile(const QString& path, const Json& content) { assets->files[path] = jsonBytes(content); }
    void setDataset(const char* key, const Json& content) {
        setFile(masterDataDefaultPath(QString::fromLatin1(key)).primary, content);
    }

    MasterDataService& service() {
        if (!service_)
            service_ = std::make_unique<MasterDataService>(cache, std::make_unique<MasterDataLoader>(cache, assets));
        return *service_;
    }

    // Runs the event loop until the load has finished; false when it did not.
    bool load() {
        const QFuture<void> loading = service().ensureLoaded();
        return waitForEventsUntil([&] { return loading.isFinished(); });
    }

    std::shared_ptr<MemoryAssetBundle> assets;
    MasterDataCache cache;

private:
    std::unique_ptr<MasterDataService> service_;
};

} // namespace morvik::testing
