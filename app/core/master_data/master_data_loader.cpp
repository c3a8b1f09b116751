#include "app/core/master_data/master_data_loader.h"

#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_list_decoder.h"
#include "app/core/utils/console.h"
#include "app/core/utils/stack_trace.h"

#include <QtCore/QPromise>
#include <QtCore/QTimer>

#include <array>
#include <exception>
#include <functional>
#include <iterator>
#include <map>

namespace morvik {

namespace {

// The datasets in the order they are read.
const std::array<const char*, 5> datasetOrder = {master_data_keys::states, master_data_keys::districts,
                                                 master_data_keys::cities, master_data_keys::countries,
                                                 master_data_keys::pincodes};

// One dataset taken from the first of its paths that can be read as JSON, one short step per call:
// read a file, parse it, or take in a slice of its records.
class DatasetRead {
public:
    using Take = std::function<void(MasterDataRows)>;

    DatasetRead(AssetBundle& assets, QStringList paths, Take take)
        : assets_(assets), paths_(std::move(paths)), take_(std::move(take)) {}

    // One step; true once the dataset is complete (empty when no path could be read).
    bool step() {
        if (reader_) return readSlice();
        if (content_) return parse();
        if (paths_.isEmpty()) return true;
        FailureOr<QByteArray> content = assets_.load(paths_.takeFirst());
        if (content)
            content_ = std::move(*content);
        else
            failure_ = content.failure();
        return false;
    }

    // Why the dataset is empty, when none of its paths could be read.
    const std::optional<Failure>& failure() const { return failure_; }

private:
    bool parse() {
        auto reader = std::make_unique<MasterDataListReader>();
        const FailureOr<void> opened = reader->open(*content_);
        content_.reset();
        if (opened) {
            reader_ = std::move(reader);
            failure_.reset();
        } else {
            failure_ = opened.failure();
        }
        return false;
    }

    bool readSlice() {
        take_(reader_->read(MasterDataLoader::recordsPerTurn));
        if (!reader_->atEnd()) return false;
        reader_.reset();
        paths_.clear();
        return true;
    }

    AssetBundle& assets_;
    QStringList paths_; // still to try
    Take take_;
    std::optional<QByteArray> content_;
    std::unique_ptr<MasterDataListReader> reader_;
    std::optional<Failure> failure_;
};

} // namespace

struct MasterDataLoader::Load {
    QPromise<void> promise;
    QFuture<void> future;
    std::optional<MasterDataVersion> version; // read in the first turn
    std::size_t dataset = 0;                  // the dataset being read, by its place in the order
    std::optional<DatasetRead> reading;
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
        } else if (load_->reading) {
            continueDataset();
        } else if (load_->dataset < datasetOrder.size()) {
            startDataset();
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
    if (decoded.is_object()) load_->version = MasterDataVersion::fromMap(decoded);
}

void MasterDataLoader::startDataset() {
    const QString key = QString::fromLatin1(datasetOrder[load_->dataset]);
    const QString primary = load_->version->pathOf(key);
    const QString fallback = masterDataDefaultPath(key).fallback;
    QStringList paths{primary};
    if (fallback != primary) paths.append(fallback);
    DatasetRead::Take take;
    if (key == QLatin1String(master_data_keys::pincodes)) {
        take = [load = load_.get()](MasterDataRows rows) {
            for (const MasterDataRow& row : rows)
                load->pincodes.add(PincodeRecord::fromMap(row));
        };
    } else {
        take = [&list = load_->lists[key]](MasterDataRows rows) {
            list.insert(list.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
        };
    }
    load_->reading.emplace(*assets_, std::move(paths), std::move(take));
}

void MasterDataLoader::continueDataset() {
    if (!load_->reading->step()) return;
    if (const auto& failure = load_->reading->failure()) {
        // The dataset stays empty and its fields offer nothing: say why.
        Console::writeLine(QStringLiteral("MasterDataLoader could not read %1: %2")
                               .arg(QString::fromLatin1(datasetOrder[load_->dataset]), failure->message));
    }
    load_->reading.reset();
    ++load_->dataset;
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
