#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace morvik {

class AssetBundle;
class MasterDataCache;

// Reads the master data assets into the cache once. The load runs on the event loop in short turns (the
// version file, then each dataset in order: reading its file, parsing it, and taking in its records a
// slice at a time), so the window stays responsive while it runs; the cache gets all the data in one
// step at the end. A failed load leaves the cache loaded and empty until the process ends.
class MasterDataLoader {
public:
    // Records taken in per turn of the event loop.
    static constexpr std::size_t recordsPerTurn = 10'000;

    MasterDataLoader(MasterDataCache& cache, std::shared_ptr<AssetBundle> assets);
    ~MasterDataLoader();
    MasterDataLoader(const MasterDataLoader&) = delete;
    MasterDataLoader& operator=(const MasterDataLoader&) = delete;

    // Finished at once when the cache is loaded; otherwise the load under way, started when there is
    // none (callers share one load). Never fails.
    QFuture<void> ensureLoaded();

private:
    struct Load;

    void runStep();
    void loadVersion();
    void startDataset();
    void continueDataset();
    void install();
    void fail(const QString& error);
    void finish();

    MasterDataCache& cache_;
    std::shared_ptr<AssetBundle> assets_;
    std::unique_ptr<Load> load_; // the load under way, absent when none
    QObject context_;            // the steps posted to the event loop die with the loader
};

} // namespace morvik
