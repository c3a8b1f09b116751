#pragma once

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

enum class CollectionDownloadState {
    // Not yet begun in the current run.
    waiting,
    // Asking the cloud how many documents there are, or reading pages.
    running,
    // The run's page limit reached: the next run goes on from the checkpoint.
    continuing,
    completed,
    failed,
};

// How far the download of one collection has come, over the runs it takes.
struct CollectionDownloadProgress {
    QString collection;
    CollectionDownloadState state = CollectionDownloadState::waiting;
    // Documents read in this download, those of earlier runs included.
    qint64 done = 0;
    // How many documents the download reads, as the cloud counted them under the desk's access rules
    // (done at the count plus what was left); none before the count answered or when it failed. The
    // count reads at most a run's worth of documents: beyond that the total is "more than" it.
    std::optional<qint64> total;
    bool totalIsLowerBound = false;
    // Why the cloud could not count the documents.
    std::optional<QString> countError;
    // A download begun by an earlier, interrupted run of the program and resumed from its checkpoint:
    // the documents that run had read.
    std::optional<qint64> resumedAt;
    // Why the collection's download failed.
    std::optional<QString> error;
    // The cursor the download stopped at after its last page (to tell its next run goes on from it).
    std::optional<QString> cursor;

    bool operator==(const CollectionDownloadProgress&) const = default;
};

// The per-collection progress of the running download, or of the last one (none has run: empty).
struct SyncDownloadProgress {
    // In the order the collections are downloaded.
    std::vector<CollectionDownloadProgress> collections;

    bool isEmpty() const { return collections.empty(); }
    const CollectionDownloadProgress* find(const QString& collection) const;

    bool operator==(const SyncDownloadProgress&) const = default;
};

} // namespace morvik
