/*
 * Downloads the targets' collections in groups of four, one group after another, and the school's
 * profile last. downloadLatest() notes where each collection stood and hands the work to a
 * DownloadRun, which calls startGroup() and groupFinished() in turn until the targets run out or a
 * stop is asked for, then finish(). The run works on the downloader's own context and progress by
 * reference, while its callbacks hold shared pointers that keep the run itself alive.
 * leftCollectionsToContinue() afterwards compares the cursors with the noted ones.
 */
#include "app/core/offline/sync/sync_downloader.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/async/future_outcome.h"
#include "app/core/offline/sync/collection_download.h"
#include "app/core/offline/sync/downloaded_row.h"
#include "app/core/offline/sync/sync_observability.h"
#include "app/core/utils/console.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QPromise>

#include <algorithm>

namespace morvik {

namespace {

// One download of every target and the school profile.
class DownloadRun : public std::enable_shared_from_this<DownloadRun> {
public:
    // The context and the progress are held by reference, so the downloader that owns them must
    // outlive every step of the run.
    DownloadRun(SyncDownloadContext& context, bool incremental, QString schoolId, QObject* steps,
                SyncDownloadProgress& progress)
        : context_(context), incremental_(incremental), schoolId_(std::move(schoolId)), steps_(steps),
          progress_(progress) {}

    QFuture<void> start() {
        promise_.start();
        // A collection the last run left at its page limit keeps its figures until it goes on.
        for (CollectionDownloadProgress& collection : progress_.collections)
            if (collection.state != CollectionDownloadState::continuing)
                collection = CollectionDownloadProgress{.collection = collection.collection};
        // Listeners see the reset figures before the first page arrives.
        progressChanged();
        startGroup(0);
        return promise_.future();
    }

private:
    void startGroup(std::size_t first) {
        const auto& targets = context_.targets;
        // A stop is noticed only between groups, so collections already under way go on to their
        // end. Both ways out lead through finish(), so the school profile is asked for after a
        // stop too.
        if (first >= targets.size() || (context_.shouldStop && context_.shouldStop())) return finish();
        const std::size_t end = std::min(targets.size(), first + SyncDownloader::parallelism);
        // Set before the first download of the group starts, so that no callback can lower an
        // incomplete count and begin the next group early. With 10 targets the groups hold 4, 4
        // and 2.
        unfinished_ = end - first;
        for (std::size_t i = first; i < end; ++i) {
            // The entry at index i belongs to the target at index i: downloadLatest() builds the
            // progress in the order of the targets.
            const auto collection =
                downloadCollection(context_, targets[i], schoolId_, incremental_, steps_, progress_.collections[i],
                                   [self = shared_from_this()] { self->progressChanged(); });
            whenFinished<void>(collection, steps_, [self = shared_from_this(), first](const QFuture<void>&) {
                if (--self->unfinished_ == 0) self->groupFinished(first);
            });
        }
    }

    void groupFinished(std::size_t first) {
        // 4, 8 and 12 targets handed out: 0.66, 0.82 and 0.9.
        const double handedOut = static_cast<double>(first + SyncDownloader::parallelism);
        // The group's full size counts even when fewer targets were left, so a last group of two
        // after eight still gives 12 and is capped from 0.98 to 0.9.
        const double progress = std::min(0.9, 0.5 + handedOut / 10.0 * 0.4);
        context_.observability.setProgress(QStringLiteral("download"), progress);
        if (context_.reportProgress) context_.reportProgress(progress);
        startGroup(first + SyncDownloader::parallelism);
    }

    void progressChanged() {
        if (context_.progressChanged) context_.progressChanged(progress_);
    }

    void finish() {
        // A failed profile download is only written to the console; the future finishes normally
        // all the same.
        if (auto profile = downloadSchoolProfile(); !profile)
            Console::writeLine(QStringLiteral("download school profile failed: ") + profile.failure().message);
        promise_.finish();
    }

    // The bound school's own profile document, stored as it is (the profile has no local changes to keep).
    FailureOr<void> downloadSchoolProfile() {
        const auto cloud = context_.cloud ? context_.cloud() : nullptr;
        if (!cloud) return ServerFailure(cloudUnavailableError());
        // Counted before the read, so a read that fails is counted too.
        ++context_.observability.session().firestoreReads;
        const auto document = cloud->collection(schoolProfileCollection).doc(schoolId_).get();
        if (!document) return failureOf(document.error());
        // A school without a profile document is no failure, and the local row stays as it was.
        if (!document->exists()) return {};
        const Json row = EntityJsonCodec::normalize(schoolProfileRow(document->id(), document->data()));
        if (auto stored = context_.localDb.put(LocalEntityType::schoolProfile, row); !stored) return stored;
        ++context_.observability.session().downloadsSucceeded;
        return {};
    }

    SyncDownloadContext& context_;
    const bool incremental_;
    const QString schoolId_;
    QObject* steps_;
    SyncDownloadProgress& progress_;
    QPromise<void> promise_;
    std::size_t unfinished_ = 0;
};

} // namespace

SyncDownloader::SyncDownloader(SyncDownloadContext context)
    : context_(std::move(context)), steps_(std::make_unique<QObject>()) {}

// steps_ is the last member and therefore destroyed first, while the context and the progress that
// its pending steps refer to still exist.
SyncDownloader::~SyncDownloader() = default;

QFuture<void> SyncDownloader::downloadLatest(bool incremental, const QString& schoolId) {
    // One entry per target, made once, so that the collections' downloads may hold on to theirs.
    if (progress_.isEmpty())
        for (const SyncDownloadTarget& target : context_.targets)
            progress_.collections.push_back(CollectionDownloadProgress{.collection = target.collection});
    // The cursors must be copied before start(), which replaces every entry that is not
    // continuing.
    cursorsAtRunStart_.clear();
    for (const CollectionDownloadProgress& collection : progress_.collections)
        cursorsAtRunStart_.push_back(collection.cursor);
    return std::make_shared<DownloadRun>(context_, incremental, schoolId, steps_.get(), progress_)->start();
}

bool SyncDownloader::leftCollectionsToContinue() const {
    // Before the first run both lists are empty, so the answer is false.
    for (std::size_t i = 0; i < progress_.collections.size() && i < cursorsAtRunStart_.size(); ++i) {
        const CollectionDownloadProgress& collection = progress_.collections[i];
        // A run that ended where it began would only read the same pages again.
        if (collection.state == CollectionDownloadState::continuing && collection.cursor != cursorsAtRunStart_[i])
            return true;
    }
    return false;
}

} // namespace morvik
