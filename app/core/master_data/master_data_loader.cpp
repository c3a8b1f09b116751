#include "app/core/master_data/master_data_loader.h"

#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_list_decoder.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <array>
#include <exception>
#include <iterator>
#include <map>

namespace morvik {

namespace {

// The datasets in the order they are read.
const std::array<const char*, 5> datasetOrder = {master_data_keys::states, master_data_keys::districts,
                                                 master_data_keys::cities, master_data_keys::countries,
                                                 master_data_keys::pincodes};

bool isPincodes(const QString& key) {
    return key == QLatin1String(master_data_keys::pincodes);
}

// What the worker of one dataset hands back to the event loop.
struct DatasetResult {
    MasterDataRows rows;            // a list's records
    PincodeIndex pincodes;          // the PIN file's records
    std::optional<Failure> failure; // why the dataset is empty, when none of its paths could be read
    std::optional<QString> error;   // an unexpected error, which fails the whole load
};

// One dataset from the first of its paths that can be read as JSON. Runs off the event loop: it touches
// nothing but the bundle and what it is given.
DatasetResult readDataset(const std::shared_ptr<AssetBundle>& assets, const QStringList& paths, bool pincodes) {
    DatasetResult result;
    try {
        for (const QString& path : paths) {
            const FailureOr<QByteArray> content = assets->load(path);
            if (!content) {
                result.failure = content.failure();
                continue;
            }
            MasterDataListReader reader;
            if (const FailureOr<void> opened = reader.open(*content); !opened) {
                result.failure = opened.failure();
                continue;
            }
            result.failure.reset();
            while (!reader.atEnd()) {
                MasterDataRows rows = reader.read(MasterDataLoader::recordsPerSlice);
                if (pincodes) {
                    for (const MasterDataRow& row : rows)
                        result.pincodes.add(pincodeRecordFromRow(row));
                } else {
                    result.rows.insert(result.rows.end(), std::make_move_iterator(rows.begin()),
                                       std::make_move_iterator(rows.end()));
                }
            }
            break;
        }
    } catch (const std::exception& error) {
        result.error = QString::fromUtf8(error.what());
    } catch (...) {
        result.error = QStringLiteral("unknown error");
    }
    return result;
}

} // namespace

struct MasterDataLoader::Load {
    QPromise<void> promise;
    QFuture<void> future;
    std::optional<MasterDataVersion> version; // read in the first turn
    std::size_t dataset = 0;                  // the dataset being read, by its place in the order
    // The dataset's worker while it runs; gone with the load, so a late result reaches nobody.
    std::unique_ptr<QFutureWatcher<DatasetResult>> reading;
    std::map<QString, MasterDataRows> lists;
    PincodeIndex pincodes;
};

MasterDataLoader::MasterDataLoader(MasterDataCache& cache, std::shared_ptr<AssetBundle> assets)
    : cache_(cache), assets_(std::move(assets)) {}

MasterDataLoader::~MasterDataLoader() = default;

QFuture<void> MasterDataLoader::ensureLoaded() {
    if (cache_.loaded()) return QtFuture::makeReadyFuture();
    if (load_) return load_->future;
    load_ = std::make_unique<Load>();
    load_->future = load_->promise.future();
    load_->promise.start();
    QTimer::singleShot(0, &context_, [this] { runStep(); });
    return load_->future;
}

void MasterDataLoader::runStep() {
    try {
        if (!load_->version) {
            loadVersion();
        } else if (load_->dataset < datasetOrder.size()) {
            startDataset();
            return; // the worker's result posts the next step
        } else {
            install();
            return;
        }
    } catch (const std::exception& error) {
        fail(QString::fromUtf8(error.what()));
        return;
    } catch (...) {
        fail(QStringLiteral("unknown error"));
        return;
    }
    QTimer::singleShot(0, &context_, [this] { runStep(); });
}

void MasterDataLoader::loadVersion() {
    load_->version = MasterDataVersion::builtIn();
    const FailureOr<QByteArray> content = assets_->load(masterDataVersionPath);
    if (!content) return;
    const Json decoded = Json::parse(content->constBegin(), content->constEnd(), nullptr, false);
    if (decoded.is_object()) load_->version = masterDataVersionFromJson(decoded);
}

void MasterDataLoader::startDataset() {
    const QString key = QString::fromLatin1(datasetOrder[load_->dataset]);
    const QString primary = load_->version->pathOf(key);
    const QString fallback = masterDataDefaultPath(key).fallback;
    QStringList paths{primary};
    if (fallback != primary) paths.append(fallback);
    load_->reading = std::make_unique<QFutureWatcher<DatasetResult>>();
    QFutureWatcher<DatasetResult>& watcher = *load_->reading;
    QObject::connect(&watcher, &QFutureWatcher<DatasetResult>::finished, &context_, [this] { takeDataset(); });
    watcher.setFuture(QtConcurrent::run(readDataset, assets_, paths, isPincodes(key)));
}

void MasterDataLoader::takeDataset() {
    DatasetResult result = load_->reading->future().takeResult();
    // The watcher is still delivering this result: it goes on a later turn.
    load_->reading.release()->deleteLater();
    if (result.error) {
        fail(*result.error);
        return;
    }
    const QString key = QString::fromLatin1(datasetOrder[load_->dataset]);
    if (result.failure) {
        // The dataset stays empty and its fields offer nothing: say why.
        Console::writeLine(QStringLiteral("MasterDataLoader could not read %1: %2").arg(key, result.failure->message));
    }
    if (isPincodes(key))
        load_->pincodes = std::move(result.pincodes);
    else
        load_->lists[key] = std::move(result.rows);
    ++load_->dataset;
    QTimer::singleShot(0, &context_, [this] { runStep(); });
}

void MasterDataLoader::install() {
    auto& lists = load_->lists;
    const QString line = QStringLiteral("MasterDataLoader ready v=%1 states=%2 districts=%3 cities=%4 countries=%5 "
                                        "pins=%6")
                             .arg(load_->version->version)
                             .arg(lists[master_data_keys::states].size())
                             .arg(lists[master_data_keys::districts].size())
                             .arg(lists[master_data_keys::cities].size())
                             .arg(lists[master_data_keys::countries].size())
                             .arg(load_->pincodes.recordCount());
    cache_.replace(std::move(lists[master_data_keys::cities]), std::move(lists[master_data_keys::countries]),
                   std::move(lists[master_data_keys::districts]), std::move(load_->pincodes),
                   std::move(lists[master_data_keys::states]), std::move(*load_->version));
    Console::writeLine(line);
    finish();
}

void MasterDataLoader::fail(const QString& error) {
    writeLineWithStackTrace(QStringLiteral("MasterDataLoader failed: ") + error);
    cache_.replace({}, {}, {}, {}, {}, MasterDataVersion::builtIn());
    finish();
}

void MasterDataLoader::finish() {
    // Forgotten before the callers hear of it, so one who asks again finds the cache loaded.
    const std::unique_ptr<Load> done = std::move(load_);
    done->promise.finish();
}

} // namespace morvik
