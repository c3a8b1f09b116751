/*
 * Keeps the outbound queue in its database table: changes are added, handed out for upload in a
 * fair and record-safe order, and moved between statuses as uploads succeed, fail or are given up.
 * Most status changes read a row into an item, alter a copy and merge it back, while the two marks
 * made on every upload and the counting queries touch only the fields they need. Between calls the
 * store itself remembers just the next sequence number and whether it is paused, so everything
 * else survives a restart in the rows.
 */
#include "app/core/offline/queue/sync_queue_store.h"

#include "app/core/offline/sync/sync_map_fields.h"
#include "app/core/utils/field_reader.h"

#include <QtCore/QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace morvik {

namespace {

// The named fields of a queue row, decoded alone: the counts read a few fields of every row.
Json syncQueueRowFields(const LocalRow& row, std::initializer_list<const char*> names) {
    // A field the row lacks is left out instead of being set to null, so the reader used on the
    // result applies its own default.
    Json fields = Json::object();
    for (const char* name : names)
        if (const auto value = row.field(name)) fields[name] = value->json();
    return fields;
}

bool isDeletedQueueRow(const LocalRow& row) {
    const auto deleted = row.field(LocalRowShape::Known::deletedAt);
    return deleted && !deleted->isNull();
}

// A dead letter is not finished: `count` and `liveEntityIds` still include it, and `cleanup` and
// `clearCompleted` leave its row in place.
bool isFinished(SyncOperationStatus status) {
    return status == SyncOperationStatus::completed || status == SyncOperationStatus::cancelled;
}

// The arguments are swapped on purpose: `a` sorts before `b` exactly when `b` was made after `a`.
bool madeBefore(const SyncQueueItemModel& a, const SyncQueueItemModel& b) {
    return b.isMadeAfter(a);
}

// Every record's changes in the order they were made, leaving the places the records take among the
// others as they are.
void orderWithinRecords(std::vector<SyncQueueItemModel>& items) {
    // Positions are collected in ascending order for each record. If record R holds places 0 and 2
    // with its later change first, the two swap between those places, while another record's item
    // at place 1 stays there.
    std::map<QString, std::vector<std::size_t>> places;
    for (std::size_t i = 0; i < items.size(); ++i)
        places[items[i].recordKey()].push_back(i);
    // Each position belongs to exactly one record, so every default-made slot is filled before the
    // list replaces `items`, whose elements have been moved out by then.
    std::vector<SyncQueueItemModel> ordered(items.size());
    for (const auto& [record, at] : places) {
        std::vector<SyncQueueItemModel> changes;
        changes.reserve(at.size());
        for (const std::size_t i : at)
            changes.push_back(std::move(items[i]));
        std::stable_sort(changes.begin(), changes.end(), madeBefore);
        for (std::size_t k = 0; k < at.size(); ++k)
            ordered[at[k]] = std::move(changes[k]);
    }
    items = std::move(ordered);
}

} // namespace

// The database and the clock are held by reference, so both must outlive the store.
SyncQueueStore::SyncQueueStore(LocalDatabase& db, const Clock& clock, IdSource newId, qint64 maxRetries,
                               std::chrono::seconds retention)
    : db_(db), clock_(clock), newId_(std::move(newId)), maxRetries_(maxRetries), retention_(retention) {}

FailureOr<QString> SyncQueueStore::enqueue(const QString& entityId, const QString& entityType,
                                           SyncQueueOperation operation, const Json& payload,
                                           SyncQueuePriority priority, const QString& schoolId,
                                           const std::optional<QString>& idempotencyKey) {
    // An empty key counts as no key; otherwise all items without a real key would look like the
    // same change.
    if (idempotencyKey && !idempotencyKey->isEmpty()) {
        auto items = allItems();
        if (!items) return items.failure();
        const auto same = std::find_if(items->begin(), items->end(), [&](const SyncQueueItemModel& item) {
            return item.idempotencyKey == idempotencyKey;
        });
        // A completed item still answers for its key while its row exists, so a repeated request
        // does not upload twice. A cancelled or dead one was given up, so the change is queued
        // anew.
        if (same != items->end() && same->status != SyncOperationStatus::cancelled &&
            same->status != SyncOperationStatus::deadLetter)
            return same->id;
    }
    SyncQueueItemModel item;
    item.id = newId_();
    item.entityType = entityType;
    item.operation = operation;
    item.entityId = entityId;
    item.payload = payload.is_object() ? payload : Json::object();
    item.createdAt = clock_.now();
    item.schoolId = schoolId;
    item.maxRetries = maxRetries_;
    item.priority = priority;
    item.idempotencyKey = idempotencyKey;
    // The number is used up even if the write below fails. The gap does no harm, since only the
    // order of the numbers matters.
    item.sequence = nextSequence();
    // The author is fixed here, when the change is made, and a later sign-in does not alter it.
    // With nobody signed in the item has no author, and `waitsForAuthor` never holds it.
    item.author = signedInAuthor();
    if (auto written = db_.put(LocalEntityType::syncQueue, syncQueueItemModelToJson(item)); !written)
        return written.failure();
    return item.id;
}

// Scans the table once, on the first call, and counts in memory afterwards. With 41 as the highest
// stored number it returns 42 and remembers 43. An empty table starts at 1, because 0 marks rows
// queued before the order was kept.
qint64 SyncQueueStore::nextSequence() {
    if (!nextSequence_) {
        qint64 last = 0;
        db_.snapshot(LocalEntityType::syncQueue).forEach([&](const LocalRow& row, std::uint32_t) {
            last = std::max(
                last,
                JsonFieldReader(syncQueueRowFields(row, {"sequence"})).integer("sequence", 0, RealNumbers::cutToWhole));
        });
        nextSequence_ = last + 1;
    }
    return (*nextSequence_)++;
}

std::optional<SyncQueueAuthor> SyncQueueStore::signedInAuthor() const {
    if (!authorSource_) return std::nullopt;
    return authorSource_();
}

// Only the uid is compared, so a changed role or email does not hold the item back. `pending` does
// not apply this check itself.
bool SyncQueueStore::waitsForAuthor(const SyncQueueItemModel& item) const {
    if (!item.author) return false;
    const auto signedIn = signedInAuthor();
    return !signedIn || signedIn->uid != item.author->uid;
}

// One row that cannot be read fails the whole call, and with it every operation that scans through
// here. The clock is read once, so rows without a creation time all get the same one.
FailureOr<std::vector<SyncQueueItemModel>> SyncQueueStore::allItems() const {
    std::vector<SyncQueueItemModel> items;
    const QDateTime now = clock_.now();
    for (const auto& row : db_.getAll(LocalEntityType::syncQueue)) {
        auto item = syncQueueItemModelFromJson(row, now);
        if (!item) return item.failure();
        items.push_back(std::move(*item));
    }
    return items;
}

FailureOr<std::vector<SyncQueueItemModel>> SyncQueueStore::pending() const {
    // A paused queue answers with an empty list, not a failure, so an upload pass simply finds
    // nothing to do.
    if (paused_) return std::vector<SyncQueueItemModel>{};
    auto items = allItems();
    if (!items) return items;
    // Gathered before the items are moved into their records below, since a dependency may belong
    // to any record in the table.
    std::set<QString> completed;
    for (const auto& item : *items)
        if (item.status == SyncOperationStatus::completed) completed.insert(item.id);

    const QDateTime now = clock_.now();
    auto mayGoNow = [&](const SyncQueueItemModel& item) {
        const bool waiting = item.status == SyncOperationStatus::pending || item.status == SyncOperationStatus::failed;
        // A retry time equal to now is already due, and an item without one never waits on the
        // clock.
        const bool dueNow = !item.nextRetryAt || *item.nextRetryAt <= now;
        const bool unblocked = std::all_of(item.dependsOn.begin(), item.dependsOn.end(),
                                           [&](const QString& id) { return completed.count(id) > 0; });
        return waiting && dueNow && unblocked;
    };
    // The live changes of each record, oldest first: those that may go now up to the first that may not.
    QHash<QString, std::vector<SyncQueueItemModel>> records;
    // Paused and in-progress items are kept here although they cannot go now: they have to be seen
    // in their record's order to hold back the later changes. Dead letters are dropped, so they
    // block nothing.
    for (auto& item : *items)
        if (!isFinished(item.status) && item.status != SyncOperationStatus::deadLetter)
            records[item.recordKey()].push_back(std::move(item));
    std::vector<SyncQueueItemModel> due;
    bool severalOfARecord = false;
    for (auto& changes : records) {
        std::stable_sort(changes.begin(), changes.end(), madeBefore);
        std::size_t going = 0;
        for (auto& change : changes) {
            // Stops instead of skipping. If the second of three changes is still waiting out its
            // back-off, only the first goes, because sending the third would let the second
            // overwrite it later.
            if (!mayGoNow(change)) break;
            due.push_back(std::move(change));
            ++going;
        }
        severalOfARecord = severalOfARecord || going > 1;
    }
    // The hash gives the records in no fixed order, so the upload order comes from this sort
    // alone.
    std::stable_sort(due.begin(), due.end(), [](const SyncQueueItemModel& a, const SyncQueueItemModel& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        if (a.createdAt != b.createdAt) return a.createdAt < b.createdAt;
        return a.sequence < b.sequence;
    });
    // Priority can put a record's later change first: a change with priority 3 followed by a
    // deletion with priority 2 sorts as deletion, then change. This puts them back in the order
    // they were made without giving up the places the sort won. It is needed only when some record
    // has more than one item due.
    if (severalOfARecord) orderWithinRecords(due);
    return due;
}

// A failure means the row could not be read; an empty optional inside a success means there is no
// such row.
FailureOr<std::optional<SyncQueueItemModel>> SyncQueueStore::item(const QString& id) const {
    const auto row = db_.getById(LocalEntityType::syncQueue, id);
    if (!row) return std::optional<SyncQueueItemModel>();
    auto item = syncQueueItemModelFromJson(*row, clock_.now());
    if (!item) return item.failure();
    return std::optional<SyncQueueItemModel>(std::move(*item));
}

FailureOr<void> SyncQueueStore::write(const SyncQueueItemModel& item) {
    // Merged over the stored row: the operation never changes, and a row of an earlier version keeps
    // its own spelling of it.
    Json row = syncQueueItemModelToJson(item);
    row.erase("operation");
    // All other keys are written, nulls included: a cleared retry time has to overwrite the stored
    // one, which a missing key would leave standing.
    return db_.put(LocalEntityType::syncQueue, row);
}

FailureOr<void> SyncQueueStore::change(const QString& id,
                                       const std::function<SyncQueueItemModel(const SyncQueueItemModel&)>& how) {
    auto stored = item(id);
    if (!stored) return stored.failure();
    if (!*stored) return {};
    return write(how(**stored));
}

FailureOr<void> SyncQueueStore::changeFields(const QString& id, Json fields) {
    // Without this check the merge would have nothing to merge over and would leave a row of only
    // these few fields.
    if (!db_.getById(LocalEntityType::syncQueue, id)) return {};
    fields["id"] = toStd(id);
    return db_.put(LocalEntityType::syncQueue, fields);
}

// The two marks of every upload change a few fields of a row the queue wrote itself: those are merged
// over the stored row, which is not read into an item and written whole again.
FailureOr<void> SyncQueueStore::markInProgress(const QString& id) {
    return changeFields(id, {{"status", toStd(syncOperationStatusName(SyncOperationStatus::inProgress))}});
}

FailureOr<void> SyncQueueStore::markCompleted(const QString& id) {
    // The error and retry time are sent as explicit nulls because the merge keeps whatever is not
    // named. `completedAt` starts the retention that `cleanup` measures, and the new status lets
    // items depending on this one go.
    return changeFields(id, {{"status", toStd(syncOperationStatusName(SyncOperationStatus::completed))},
                             {"completedAt", syncmap::dateJson(clock_.now())},
                             {"lastError", nullptr},
                             {"nextRetryAt", nullptr}});
}

FailureOr<void> SyncQueueStore::markRetry(const QString& id, const QString& error, SyncFailureKind kind) {
    // Decided before the item is read, as neither kind depends on its retries.
    if (kind == SyncFailureKind::permanent || kind == SyncFailureKind::cancelled)
        return markDeadLetter(id, error, kind);
    auto stored = item(id);
    if (!stored) return stored.failure();
    if (!*stored) return {};
    const auto& current = **stored;

    if (kind == SyncFailureKind::unauthenticated) {
        // Not the item's fault: it waits, with its retries untouched, until the user signs in again.
        SyncQueueItemChanges changes;
        changes.lastError = error;
        // `resumeAfterSignIn` finds the held items by this kind together with the paused status,
        // so both must be set.
        changes.failureKind = kind;
        changes.clearNextRetry = true;
        auto held = current.copyWith(SyncOperationStatus::paused, changes);
        // `SyncQueueItemChanges` has no field for the pause time, so it is set on the copy.
        held.pausedAt = clock_.now();
        return write(held);
    }
    if (kind == SyncFailureKind::network) {
        // Counted apart from `retryCount`, so a long outage can never turn an item into a dead
        // letter.
        const qint64 inARow = current.transientFailures + 1;
        SyncQueueItemChanges changes;
        changes.lastError = error;
        changes.failureKind = kind;
        // The first failure waits 2 seconds and the eighth 256; the ninth would wait 512 and is
        // cut to the cap of 300. Limiting the count to 12 before the cast keeps it within an int.
        const auto wait =
            std::min(exponentialBackoff(static_cast<int>(std::min<qint64>(inARow, 12))), transientBackoffCap);
        changes.nextRetryAt = clock_.now().addSecs(wait.count());
        auto failed = current.copyWith(SyncOperationStatus::failed, changes);
        failed.transientFailures = inARow;
        return write(failed);
    }
    const qint64 attempt = current.retryCount + 1;
    // With 8 retries, failures one to eight schedule waits of 2 up to 256 seconds, and the ninth
    // makes the item a dead letter, recorded as permanent whatever kind was passed. The limit is
    // the one stored with the item, so a different constructor value affects only items queued
    // afterwards.
    if (attempt > current.maxRetries) return markDeadLetter(id, error, SyncFailureKind::permanent);
    SyncQueueItemChanges changes;
    changes.retryCount = attempt;
    changes.lastError = error;
    changes.failureKind = kind;
    changes.nextRetryAt =
        clock_.now().addSecs(exponentialBackoff(static_cast<int>(std::min<qint64>(attempt, 12))).count());
    return write(current.copyWith(SyncOperationStatus::failed, changes));
}

// Sets no completion time, since the item is not finished: it can still be requeued or discarded.
FailureOr<void> SyncQueueStore::markDeadLetter(const QString& id, const QString& error, SyncFailureKind kind) {
    return change(id, [&](const SyncQueueItemModel& item) {
        SyncQueueItemChanges changes;
        changes.lastError = error;
        changes.failureKind = kind;
        changes.clearNextRetry = true;
        return item.copyWith(SyncOperationStatus::deadLetter, changes);
    });
}

FailureOr<int> SyncQueueStore::rollbackInProgress() {
    auto items = allItems();
    if (!items) return items.failure();
    int rolledBack = 0;
    for (const auto& item : *items) {
        // Every item in progress is taken, because the status does not tell an interrupted upload
        // from a running one. Call this only while no upload is under way. The interruption is not
        // counted as a retry.
        if (item.status != SyncOperationStatus::inProgress) continue;
        SyncQueueItemChanges changes;
        changes.clearNextRetry = true;
        // A failed write ends the loop with the earlier rows already changed. Calling again picks
        // up just the remaining ones.
        if (auto written = write(item.copyWith(SyncOperationStatus::pending, changes)); !written)
            return written.failure();
        ++rolledBack;
    }
    return rolledBack;
}

FailureOr<void> SyncQueueStore::clearCompleted() {
    auto items = allItems();
    if (!items) return items.failure();
    // The loop runs over its own copy of the items, so deleting rows does not disturb it.
    for (const auto& item : *items)
        if (isFinished(item.status)) db_.hardDelete(LocalEntityType::syncQueue, item.id);
    return {};
}

FailureOr<int> SyncQueueStore::cleanup() {
    auto items = allItems();
    if (!items) return items.failure();
    // With the default retention of 86400 seconds, an item finished 25 hours ago is removed and
    // one finished exactly 24 hours ago stays. An item without a completion time is judged by its
    // creation time.
    const QDateTime cutoff = clock_.now().addSecs(-retention_.count());
    int removed = 0;
    for (const auto& item : *items) {
        if (!isFinished(item.status) || item.completedAt.value_or(item.createdAt) >= cutoff) continue;
        db_.hardDelete(LocalEntityType::syncQueue, item.id);
        ++removed;
    }
    return removed;
}

// Read from the rows' statuses alone, in place: every pass counts the whole queue, and reading each
// row into an item (its dates parsed, its payload copied) made the count cost many times the status.
FailureOr<qsizetype> SyncQueueStore::count() const {
    qsizetype unfinished = 0;
    bool withoutId = false;
    db_.snapshot(LocalEntityType::syncQueue).forEach([&](const LocalRow& row, std::uint32_t) {
        // Soft-deleted rows are left out, as the store's reads leave them out.
        if (isDeletedQueueRow(row)) return;
        const Json fields = syncQueueRowFields(row, {"id", "status"});
        JsonFieldReader read(fields);
        // Only noted here, since the callback cannot return a failure for the whole count; it is
        // raised after the scan.
        if (const auto id = read.optionalText("id"); !id || id->isEmpty()) withoutId = true;
        const auto status = syncOperationStatusFromName(read.text("status"));
        // A missing or unknown status counts as pending, so such a row is still counted instead of
        // disappearing from view.
        if (!isFinished(status.value_or(SyncOperationStatus::pending))) ++unfinished;
    });
    if (withoutId) return GenericFailure(QStringLiteral("Sync queue item without id"));
    return unfinished;
}

FailureOr<int> SyncQueueStore::cancelEntityItems(const QString& entityType, const QString& entityId,
                                                 const std::vector<SyncQueueOperation>& operations) {
    auto items = allItems();
    if (!items) return items.failure();
    int cancelled = 0;
    for (const auto& item : *items) {
        // Items already being uploaded are cancelled too; the running upload learns of it through
        // `isCancelled`.
        if (isFinished(item.status) || item.entityType != entityType || item.entityId != entityId) continue;
        if (!operations.empty() && std::find(operations.begin(), operations.end(), item.operation) == operations.end())
            continue;
        SyncQueueItemChanges changes;
        // Cancelling finishes the item, so its retention in `cleanup` starts now and not at its
        // creation.
        changes.completedAt = clock_.now();
        changes.clearNextRetry = true;
        if (auto written = write(item.copyWith(SyncOperationStatus::cancelled, changes)); !written)
            return written.failure();
        ++cancelled;
    }
    return cancelled;
}

// The status alone, read in place: an upload pass asks it for every item it sends.
FailureOr<bool> SyncQueueStore::isCancelled(const QString& id) const {
    const auto row = db_.storedRow(LocalEntityType::syncQueue, id);
    if (!row) return false;
    const auto status =
        syncOperationStatusFromName(JsonFieldReader(syncQueueRowFields(*row, {"status"})).text("status"));
    // An unreadable status is an empty optional, which equals no status, so the answer is then
    // false.
    return status == SyncOperationStatus::cancelled;
}

// Read in place like `count`: every cloud list read asks it once for all the rows it writes.
FailureOr<std::set<QString>> SyncQueueStore::liveEntityIds(const QString& entityType) const {
    std::set<QString> ids;
    // Converted once, so that each row's stored type can be compared without being turned into a
    // QString.
    const std::string type = toStd(entityType);
    db_.snapshot(LocalEntityType::syncQueue).forEach([&](const LocalRow& row, std::uint32_t) {
        if (isDeletedQueueRow(row)) return;
        const auto storedType = row.field("entityType");
        // The type is tested before the other fields are decoded, so rows of other types cost only
        // this one look.
        if (!storedType || !storedType->isText() || storedType->text() != type) return;
        const Json fields = syncQueueRowFields(row, {"status", "entityId"});
        JsonFieldReader read(fields);
        const auto status = syncOperationStatusFromName(read.text("status"));
        // A row whose status cannot be read is treated as pending, so its entity still counts as
        // having a live item.
        if (isFinished(status.value_or(SyncOperationStatus::pending))) return;
        ids.insert(read.text("entityId"));
    });
    return ids;
}

FailureOr<bool> SyncQueueStore::requeueDeadLetter(const QString& id) {
    auto stored = item(id);
    if (!stored) return stored.failure();
    if (!*stored || (*stored)->status != SyncOperationStatus::deadLetter) return false;
    SyncQueueItemChanges changes;
    // Without this reset an item that had used all its retries would become a dead letter again at
    // its next counted failure. Its sequence is not touched, so it returns to its old place among
    // the record's changes.
    changes.retryCount = 0;
    changes.clearNextRetry = true;
    auto requeued = (*stored)->copyWith(SyncOperationStatus::pending, changes);
    // The changes struct can set these two fields but has no flag to clear them, so they are
    // emptied on the copy.
    requeued.failureKind.reset();
    requeued.completedAt.reset();
    if (auto written = write(requeued); !written) return written.failure();
    return true;
}

FailureOr<bool> SyncQueueStore::discardDeadLetter(const QString& id) {
    auto stored = item(id);
    if (!stored) return stored.failure();
    if (!*stored || (*stored)->status != SyncOperationStatus::deadLetter) return false;
    SyncQueueItemChanges changes;
    // The retention starts at the moment of discarding, so an old dead letter is not removed by
    // the very next `cleanup`.
    changes.completedAt = clock_.now();
    if (auto written = write((*stored)->copyWith(SyncOperationStatus::cancelled, changes)); !written)
        return written.failure();
    return true;
}

FailureOr<int> SyncQueueStore::resumeAfterSignIn() {
    auto items = allItems();
    if (!items) return items.failure();
    int resumed = 0;
    for (const auto& item : *items) {
        // An item paused with any other failure kind stays paused.
        if (item.status != SyncOperationStatus::paused || item.failureKind != SyncFailureKind::unauthenticated)
            continue;
        SyncQueueItemChanges changes;
        changes.clearNextRetry = true;
        auto released = item.copyWith(SyncOperationStatus::pending, changes);
        // Cleared on the copy, as `markRetry` set it, so a pending item does not carry a pause
        // time.
        released.pausedAt.reset();
        if (auto written = write(released); !written) return written.failure();
        ++resumed;
    }
    return resumed;
}

FailureOr<bool> SyncQueueStore::retryNow(const QString& id) {
    auto stored = item(id);
    if (!stored) return stored.failure();
    if (!*stored) return false;
    const SyncOperationStatus status = (*stored)->status;
    if (status != SyncOperationStatus::pending && status != SyncOperationStatus::failed) return false;
    // Nothing to write when no wait is set, yet the answer is still true because the item is
    // already due.
    if (!(*stored)->nextRetryAt) return true;
    SyncQueueItemChanges changes;
    changes.clearNextRetry = true;
    // The status is kept, since `pending` takes both of these states. Being due does not promise
    // an upload: an earlier change of the record or an open dependency can still hold the item
    // back.
    if (auto written = write((*stored)->copyWith(status, changes)); !written) return written.failure();
    return true;
}

FailureOr<int> SyncQueueStore::endNetworkWaits() {
    auto items = allItems();
    if (!items) return items.failure();
    int released = 0;
    for (const auto& item : *items) {
        // Only network waits end here; a temporary failure or a conflict says nothing about the
        // connection, so its back-off runs on.
        if (item.status != SyncOperationStatus::failed || item.failureKind != SyncFailureKind::network ||
            !item.nextRetryAt)
            continue;
        SyncQueueItemChanges changes;
        changes.clearNextRetry = true;
        // The count of failures in a row is left alone: after three of them, another network
        // failure waits 16 seconds and does not start again at 2.
        if (auto written = write(item.copyWith(SyncOperationStatus::failed, changes)); !written)
            return written.failure();
        ++released;
    }
    return released;
}

// Only a flag in memory: rows stay as they are, `enqueue` still adds items, and nothing in this
// class lifts the pause again.
bool SyncQueueStore::pauseQueue() {
    paused_ = true;
    return true;
}

std::chrono::seconds SyncQueueStore::exponentialBackoff(int attempt) {
    // Attempt 3 gives 8 seconds, attempt 11 gives 2048, and attempt 12 or more gives 4096, clamped
    // to 3600. A negative attempt truncates to 0 and is raised to 1, so the wait is never zero.
    const double seconds = std::trunc(std::pow(2.0, std::min(attempt, 12)));
    return std::chrono::seconds(static_cast<qint64>(std::clamp(seconds, 1.0, 3600.0)));
}

} // namespace morvik
