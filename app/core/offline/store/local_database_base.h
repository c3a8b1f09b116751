#pragma once

#include "app/core/offline/store/local_entity_type.h"
#include "app/core/offline/store/local_query.h"
#include "app/core/offline/store/local_table.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QFuture>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QThreadPool;

namespace morvik {

class LocalDatabaseBase;

// What a backend read from its storage: the tables with their index, and the console lines to print
// about it. A backend adds its own findings in a subclass.
struct LocalStoreContent {
    virtual ~LocalStoreContent() = default;

    std::array<LocalTable, localEntityTypeCount> tables;
    QStringList consoleLines;
};

// While a hold lives, the store's rewrites wait: a table changed meanwhile is written at most once
// per held wait (see `heldRewriteWait`), and once more, with every change still pending, in the turn
// after the last hold ends. A long run of changes (a sync pass) takes one, so that it rewrites each file
// once instead of once per item. `flush` still writes at once. A hold outliving its store does nothing.
class LocalRewriteHold {
public:
    LocalRewriteHold() = default;
    LocalRewriteHold(LocalRewriteHold&& other) noexcept;
    LocalRewriteHold& operator=(LocalRewriteHold&& other) noexcept;
    LocalRewriteHold(const LocalRewriteHold&) = delete;
    LocalRewriteHold& operator=(const LocalRewriteHold&) = delete;
    ~LocalRewriteHold();

    // Ends the hold now (the pending rewrites start in the next turn); later calls do nothing.
    void release();
    bool isActive() const { return !store_.isNull(); }

private:
    friend class LocalDatabaseBase;

    explicit LocalRewriteHold(LocalDatabaseBase& store);

    QPointer<LocalDatabaseBase> store_;
};

// The tables, their index and every operation of the local store. A backend reads the tables from
// its storage (`contentReader`, which may run on another thread) and writes one table's bytes
// (`prepareTableWrite`).
//
// Every operation changes memory and returns at once. A change marks its table for a rewrite; the
// rewrites asked for within one turn of the event loop are joined into one per table that starts in
// the next turn. A rewrite runs on the store's own thread pool: the store takes the table's snapshot
// and a worker encodes it and writes the file, so that no turn of the loop encodes or writes a table.
// A table has at most one write under way; a table changed meanwhile is written again once that write
// ends, so the file always ends with the content of the last change. `flush` waits for the writes
// under way and writes every pending table; it also runs when the application is about to quit and
// when a backend is destroyed. A failed rewrite is reported on the store's thread through
// `rewriteFailed` and the console; memory keeps the change and the table is written again with the
// next change (or flush). While a `LocalRewriteHold` lives the rewrites are joined over the held wait
// instead of one turn.
//
// Rows handed out are copies, rows taken in are copied; a snapshot shares the rows, which the store
// replaces on a change rather than changing them.
class LocalDatabaseBase : public QObject {
    Q_OBJECT

public:
    explicit LocalDatabaseBase(const Clock& clock = Clock::system());
    ~LocalDatabaseBase() override;

    // Once: the backend's tables are read, each with its index, and taken in. Later calls do nothing;
    // a call while `initializeInBackground` reads waits for that reading.
    void initialize();
    // The same with the reading (the files, the parse, the index) on a worker thread through
    // QtConcurrent, on content nothing else touches, and the tables taken in on this object's event loop,
    // so that no turn of the loop waits for them. Finishes once the store is ready; a call while one
    // reads gives the same future. Rows written meanwhile are stored over the rows read. A store with
    // less than `backgroundReadBytes` to read (it reads that in a few milliseconds) is read at once.
    QFuture<void> initializeInBackground();
    static constexpr qint64 backgroundReadBytes = 4 * 1024 * 1024;
    bool isReady() const { return initialized_; }

    // Inserts or merges one row by its text `id`: the stored fields, the written fields over them (a
    // written null replaces too), then the store's defaults (`createdAt`, `updatedAt`, `dirty`,
    // `syncStatus`, `version`). Fails with "Local entity requires id" for an absent, null or empty
    // id, with a type error for an id that is not text, and with the encoder's error for a value
    // that cannot be written as JSON; a failed put changes nothing.
    FailureOr<void> put(LocalEntityType table, const Json& row);
    // The same for each row in order, with one rewrite; rows without an id (absent or null) are
    // skipped. Every row is merged before any is stored, so a failure changes nothing.
    FailureOr<void> putAll(LocalEntityType table, const std::vector<Json>& rows);
    // The same for rows of cloud values, stored as putAll stores their EntityJsonCodec::normalize
    // forms. A row with no stored row under its id (a first download) is written straight to its
    // stored text, without the JSON tree in between.
    FailureOr<void> putAllDocuments(LocalEntityType table, std::vector<DocumentMap> rows);

    std::optional<Json> getById(LocalEntityType table, const QString& id) const;
    // The stored row as it stands, not decoded: a look at a few of its fields costs no JSON tree. Later
    // changes replace it and leave this one as it was.
    std::shared_ptr<const LocalRow> storedRow(LocalEntityType table, const QString& id) const;
    // `query` with the default search settings and the default limit, for one school or all.
    std::vector<Json> getAll(LocalEntityType table, const std::optional<QString>& schoolId = std::nullopt) const;
    // The rows that match, newest `updatedAt` text first, after the first `offset` of them, at most
    // `limit` of them. Soft-deleted rows never match.
    std::vector<Json> query(LocalEntityType table, const LocalQuery& query) const;
    // The table's rows as they stand, taken without copying a row: later changes leave the snapshot as
    // it is, and it may be read on another thread (see LocalTableSnapshot).
    LocalTableSnapshot snapshot(LocalEntityType table) const;

    // `dirty` false and `syncStatus` "synced" when the row exists.
    void markClean(LocalEntityType table, const QString& id);
    // `deletedAt` and `updatedAt` now, `dirty` true and `syncStatus` "pending" when the row exists.
    void softDelete(LocalEntityType table, const QString& id);
    // Removes the row when it exists; the table is rewritten in either case.
    void hardDelete(LocalEntityType table, const QString& id);
    // The rows without `deletedAt`.
    qsizetype count(LocalEntityType table) const;

    // The ids of the rows whose indexed `field` holds `value` (compared in lower case).
    std::vector<QString> indexedIds(LocalEntityType table, const QString& field, const QString& value) const;

    // Waits for the writes under way, then writes every pending table and waits for those writes too;
    // the first failure of the tables it writes is returned (each failure is also reported, once).
    FailureOr<void> flush();
    // Whether a change has not reached storage yet: its table's rewrite is due or under way.
    bool hasPendingRewrites() const;

    // Makes the rewrites wait until the hold ends (see LocalRewriteHold); holds may overlap.
    [[nodiscard]] LocalRewriteHold holdRewrites();
    bool rewritesHeld() const { return holds_ > 0; }
    // The wait of a change made under a hold for a table of up to `heldRowsPerInterval` rows; one
    // second unless set.
    void setHeldRewriteInterval(std::chrono::milliseconds interval) { heldRewriteInterval_ = interval; }
    static constexpr std::chrono::milliseconds defaultHeldRewriteInterval{1000};
    static constexpr std::size_t heldRowsPerInterval = 5000;
    // How long a change made under a hold now waits at most for its rewrite: one held interval for
    // every `heldRowsPerInterval` rows (begun) of the largest table waiting, at least one. A rewrite
    // costs in proportion to its table, so the share of a long held run spent rewriting stays the same
    // however large the tables grow, instead of growing with them.
    std::chrono::milliseconds heldRewriteWait() const;

    // Whether changes reach storage; false for a memory backend and for a file backend that could
    // not open its folder.
    virtual bool isPersistent() const { return false; }
    // Why a backend that should persist runs in memory only, or none.
    virtual std::optional<QString> persistenceProblem() const { return std::nullopt; }

Q_SIGNALS:
    void rewriteFailed(morvik::LocalEntityType table, const QString& error);

protected:
    // The reading of the backend's storage: it may run on any thread, so it holds copies of what it
    // needs and uses nothing of the store.
    virtual std::function<std::unique_ptr<LocalStoreContent>()> contentReader() const = 0;
    // How many bytes the reader will read (an estimate); none by default.
    virtual qint64 bytesToRead() const { return 0; }
    // On the store's thread, before the store takes the tables: the backend takes its own findings.
    virtual void adoptContent(LocalStoreContent& content) { (void)content; }
    // The writing of a table's encoded bytes to storage: it runs on a worker thread, so it holds copies of
    // what it needs and uses nothing of the store.
    using TableWrite = std::function<FailureOr<void>(const QByteArray& bytes)>;
    // On the store's thread, when `table` is to be written: the backend's quick preparation, and the write
    // of the table's bytes, or an empty function when the backend keeps nothing (no work starts then). A
    // failure is reported as the rewrite's.
    virtual FailureOr<TableWrite> prepareTableWrite(LocalEntityType table) = 0;

    const Clock& clock() const { return clock_; }

private:
    friend class LocalRewriteHold;
    void endHold();
    void takeContent(LocalStoreContent& content);
    void finishBackgroundLoad();

    // The row a write of `written` over `stored` (none on a first write) gives, with its encoded form.
    FailureOr<LocalRow> mergedRow(const LocalRow* stored, std::string id, const Json& written) const;
    // The row of `value` under `id`, encoded; `alike` may lend it its shape.
    static FailureOr<LocalRow> writtenRow(std::string id, const Json& value, const LocalRow* alike);
    // The row a first write of `row` (cloud values) gives, as mergedRow(nullptr, id, normalize(row)) at the
    // time whose text is `now`.
    static FailureOr<LocalRow> firstDocumentRow(std::string id, DocumentMap row, const QString& now);
    void storeRow(LocalEntityType table, LocalRow row);
    // Stores a made batch and writes its table once.
    void storeBatch(LocalEntityType table, std::vector<LocalRow>& rows);
    void changeRow(LocalEntityType table, const QString& id, const std::function<void(Json&)>& change);
    void scheduleRewrite(LocalEntityType table);
    // Starts the rewrite timer: the next turn, or the held wait while a hold lives.
    void startRewriteTimer();
    // The timer's work: each pending table without a write under way starts its write.
    void startDueRewrites();
    bool hasDueRewrites() const;
    // Hands the table's snapshot and the backend's write to the pool; a failed preparation is reported.
    FailureOr<void> startRewrite(LocalEntityType table);
    // Waits for the table's write under way, if any, and takes its end; gives how it ended.
    FailureOr<void> awaitRewrite(LocalEntityType table);
    // The end of write `write` of the table, once: a failure is reported and the table stays pending; a
    // table changed meanwhile gets the timer for its next write.
    void finishRewrite(LocalEntityType table, std::uint64_t write, const FailureOr<void>& outcome);
    void reportRewriteFailure(LocalEntityType table, const QString& error);
    Json nowText() const;

    LocalTable& tableOf(LocalEntityType table) { return tables_[localEntityTypeIndex(table)]; }
    const LocalTable& tableOf(LocalEntityType table) const { return tables_[localEntityTypeIndex(table)]; }

    const Clock& clock_;
    std::array<LocalTable, localEntityTypeCount> tables_;
    struct TableRewrite {
        // Changed since its last write began, or its last write failed.
        bool pending = false;
        // The write under way (its number, 0 when none) and its end.
        std::uint64_t writing = 0;
        QFuture<FailureOr<void>> written;
    };
    std::array<TableRewrite, localEntityTypeCount> rewrites_;
    std::uint64_t lastWrite_ = 0;
    // The workers of the rewrites, apart from the global pool that the load and other work use.
    std::unique_ptr<QThreadPool> rewritePool_;
    QTimer rewriteTimer_;
    int holds_ = 0;
    std::chrono::milliseconds heldRewriteInterval_ = defaultHeldRewriteInterval;
    bool initialized_ = false;
    // The reading under way in the background, and the promise of its end.
    struct BackgroundLoad;
    std::shared_ptr<BackgroundLoad> loading_;
};

} // namespace morvik
