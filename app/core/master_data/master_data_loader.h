#pragma once

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

namespace morvik {

class AssetBundle;
class MasterDataCache;

// Reads the master data assets into the cache once. The version file is read on the event loop; each
// dataset in turn is then read, parsed and taken in on a worker thread (the PIN file alone takes longer
// than a turn of the event loop may), from the asset bundle and the paths handed to it and nothing
// else, and its result comes back to the event loop. So the window stays responsive while the load
// runs; the cache gets all the data in one step at the end. A failed load leaves the cache loaded and
// empty until the process ends. The asset bundle is read by one dataset's worker at a time.
class MasterDataLoader {
public:
    // Records taken from the parsed file at a time, so the rows of a large file never stand all at once
    // beside the records made of them.
    static constexpr std::size_t recordsPerSlice = 10'000;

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
    void takeDataset();
    void install();
    void fail(const QString& error);
    void finish();

    MasterDataCache& cache_;
    std::shared_ptr<AssetBundle> assets_;
    std::unique_ptr<Load> load_; // the load under way, absent when none
    QObject context_;            // the steps posted to the event loop die with the loader
};

} // namespace morvik
