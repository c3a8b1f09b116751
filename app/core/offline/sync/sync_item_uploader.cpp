/*
 * Brings one queued change to the cloud, through the upload given for its type or else as a
 * document write. The document path reads the cloud copy, settles the change against it and writes
 * on the condition that the copy is still as read, then marks the local row clean. stage() takes
 * the same path, but collects document writes in the caller's batch and the steps that depend on
 * them in the caller's list. The members staging_ and afterCommit_ switch between the two modes
 * and are set only while stage() runs, so one uploader handles one item at a time.
 */
#include "app/core/offline/sync/sync_item_uploader.h"

#include "app/core/offline/queue/sync_field_change.h"
#include "app/core/offline/sync/deletion_log.h"
#include "app/core/offline/queue/sync_queue_operation.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/sync/sync_document_fields.h"
#include "app/core/offline/sync/sync_failure_classification.h"
#include "app/core/offline/sync/sync_timestamps.h"
#include "app/core/utils/console.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// The kind is judged from the message text alone, so a reworded message can change how the item is
// retried.
SyncUploadError cloudError(const PlatformError& error) {
    return {error.message(), classifySyncFailure(error.message())};
}

SyncUploadError localError(const Failure& failure) {
    return {failure.message, classifySyncFailure(failure.message)};
}

bool isDateField(const QString& name) {
    // "date" matches anywhere in any case, so "dueDate" and "updatedAt" qualify, but so does
    // "candidate"; "At" counts only as an ending in this exact case.
    return name.contains(QStringLiteral("date"), Qt::CaseInsensitive) || name.endsWith(QStringLiteral("At")) ||
           name == QStringLiteral("timestamp");
}

// Top-level text dates become cloud timestamps; nested maps and lists stay as they are.
void convertDates(DocumentMap& data) {
    for (const QString& name : data.keys()) {
        const DocumentValue value = data.value(name);
        if (!value.isText() || !isDateField(name)) continue;
        // Text that cannot be read as a time stays text, which keeps a field such as "candidate"
        // intact.
        if (const auto timestamp = cloudTimestampOf(value.toText())) data.set(name, *timestamp);
    }
}

// "updatedAt" as the sync log shows it: text as it is, a timestamp as ISO-8601 text, null when absent.
Json updatedAtText(const DocumentMap& document) {
    const DocumentValue* value = document.find(updatedAtField);
    if (!value || value->isNull()) return nullptr;
    return toStd(jsonValueText(EntityJsonCodec::normalizeValue(*value)));
}

bool isNewer(const std::optional<Timestamp>& time, const std::optional<Timestamp>& than) {
    // Equal times are not newer, and a missing time never is; a known time beats a missing one.
    return time && (!than || *time > *than);
}

// The cloud copy with the changed fields (and the change's "updatedAt") laid over it.
DocumentMap changedOver(const DocumentMap& remote, const DocumentMap& data, const SyncFieldChange& change) {
    // A changed field that the payload does not hold keeps the cloud's value.
    DocumentMap local = remote;
    for (const auto& field : change.fields)
        if (const DocumentValue* value = data.find(fromStd(field))) local.set(fromStd(field), *value);
    if (const DocumentValue* updatedAt = data.find(updatedAtField)) local.set(updatedAtField, *updatedAt);
    return local;
}

// The changed fields alone, with what every write carries.
DocumentMap changedOnly(const DocumentMap& data, const SyncFieldChange& change) {
    // "updatedAt" is left out here because settleDocument() stamps it on every write.
    DocumentMap written;
    for (const auto& field : change.fields)
        if (const DocumentValue* value = data.find(fromStd(field))) written.set(fromStd(field), *value);
    for (const QString& carried :
         {QStringLiteral("clientDeviceId"), QStringLiteral("idempotencyKey"), QStringLiteral("schoolId")})
        if (const DocumentValue* value = data.find(carried)) written.set(carried, *value);
    return written;
}

// Whether another desk changed one of the changed fields since the change's base, to another value.
bool isContested(const SyncFieldChange& change, const DocumentMap& data, const DocumentMap& remote) {
    // Both sides are normalised so that they compare in the JSON form of the stored base; a raw
    // timestamp would differ from its own text.
    const Json cloud = EntityJsonCodec::normalize(remote);
    const Json mine = EntityJsonCodec::normalize(data);
    for (const auto& field : change.fields) {
        // A missing field counts as null, so a field absent on one side and null on the other is
        // no difference.
        const Json now = cloud.contains(field) ? cloud.at(field) : Json();
        const Json base = change.base.contains(field) ? change.base.at(field) : Json();
        const Json wanted = mine.contains(field) ? mine.at(field) : Json();
        // With base 5 and wanted 7, a cloud value of 5 is untouched and 7 already agrees, but 6 is
        // contested. One contested field sends the whole change to the conflict resolver.
        if (now != base && now != wanted) return true;
    }
    return false;
}

} // namespace

void recordSyncEvent(SyncLogStore& log, const QString& event, const QString& message, const SyncLogFields& fields) {
    // A log that cannot be written must not fail the upload it reports on, so the failure goes to
    // the console only.
    if (const auto appended = log.append(event, message, fields); !appended)
        Console::writeLine(QStringLiteral("SyncManager could not log ") + event + QStringLiteral(": ") +
                           appended.failure().message);
}

SyncItemUploader::SyncItemUploader(SyncItemUploadContext context) : context_(std::move(context)) {}

// No error means that the item is settled, not that its document write has reached the cloud: the
// caller commits the batch, if one was made, and runs the afterCommit steps once that succeeds.
// Items may share the batch, which is created by the first one that needs it.
std::optional<SyncUploadError> SyncItemUploader::stage(const SyncQueueItemModel& item, std::optional<WriteBatch>& batch,
                                                       std::vector<std::function<void()>>& afterCommit) {
    // Back to writing at once when the item is done, however it ends.
    struct Staging {
        SyncItemUploader& uploader;
        ~Staging() {
            uploader.staging_ = nullptr;
            uploader.afterCommit_ = nullptr;
        }
    } staging{*this};
    staging_ = &batch;
    afterCommit_ = &afterCommit;
    return upload(item);
}

std::optional<SyncUploadError> SyncItemUploader::write(const DocumentReference& document, const DocumentMap& data) {
    if (staging_) {
        (*staging_)->set(document, data, SetOptions::merged());
        return std::nullopt;
    }
    if (auto written = document.set(data, SetOptions::merged()); !written) return cloudError(written.error());
    return std::nullopt;
}

// Merges the data into the document on the condition that it is unchanged since the read. Written
// at once, a stale read comes back as an error here; staged, the call always succeeds and the
// condition is tested when the caller commits.
PlatformResult<void> SyncItemUploader::writeAsRead(const DocumentDatabase& cloud, const DocumentSnapshot& read,
                                                   const DocumentMap& data) {
    if (staging_) {
        (*staging_)->requireUnchanged(read).set(read.reference(), data, SetOptions::merged());
        return {};
    }
    WriteBatch batch = cloud.batch();
    batch.requireUnchanged(read).set(read.reference(), data, SetOptions::merged());
    return batch.commit();
}

// The removal and its deletion log entry share one batch, so that neither lands without the other.
// wasDeleted() relies on that entry to refuse later edits of the record.
std::optional<SyncUploadError> SyncItemUploader::remove(const DocumentDatabase& cloud, const QString& collection,
                                                        const SyncQueueItemModel& item) {
    if (staging_) {
        removeWithLogEntry(**staging_, cloud, item.schoolId, collection, item.entityId);
        return std::nullopt;
    }
    WriteBatch batch = cloud.batch();
    removeWithLogEntry(batch, cloud, item.schoolId, collection, item.entityId);
    if (auto removed = batch.commit(); !removed) return cloudError(removed.error());
    return std::nullopt;
}

// For steps that may only follow a successful write. While staging, nothing is written yet, so the
// step waits in the caller's list; otherwise the write has already succeeded and the step runs at
// once.
void SyncItemUploader::afterWrite(std::function<void()> step) {
    if (afterCommit_) {
        afterCommit_->push_back(std::move(step));
        return;
    }
    step();
}

std::optional<SyncUploadError> SyncItemUploader::upload(const SyncQueueItemModel& item) {
    if (item.operation == SyncQueueOperation::localMarker) return std::nullopt; // its record is in the cloud
    DocumentMap data = documentMapFromJson(item.payload);
    // The device noted in the item comes first; this device's own id only fills a gap.
    const QString deviceId = !item.deviceId.isEmpty() ? item.deviceId : context_.deviceId();
    data.set(QStringLiteral("clientDeviceId"), deviceId);
    if (item.idempotencyKey) data.set(QStringLiteral("idempotencyKey"), *item.idempotencyKey);

    const auto given = context_.entityUploads.find(item.entityType);
    const auto target = context_.collections.uploadTargetOf(item.entityType);
    // An entry whose function is empty counts as no upload given, so the item falls back to the
    // document write.
    const bool hasGiven = given != context_.entityUploads.end() && given->second;
    if (!hasGiven && !target) return std::nullopt; // a type that is not uploaded

    const auto cloud = context_.cloud ? context_.cloud() : nullptr;
    if (!cloud) return cloudError(PlatformError(errorCodes::unavailable, QStringLiteral("The cloud is not available")));
    std::optional<SyncUploadError> error;
    // Made only for a document write, because a given upload commits on its own and would leave an
    // empty batch behind.
    if (!hasGiven && staging_ && !*staging_) staging_->emplace(cloud->batch());
    if (hasGiven) {
        // The given upload receives the item and not the prepared data, so the device id settled
        // above is put into a copy of it.
        SyncQueueItemModel fromDevice = item;
        fromDevice.deviceId = deviceId;
        error = uploadGiven(given->second, *cloud, fromDevice);
    } else {
        error = uploadDocument(*cloud, item, *target, std::move(data));
    }
    // A refusal while nobody is signed in says nothing about the change itself (a backend may answer
    // "permission-denied" where the hosted service says "unauthenticated"): it is held for the sign-in.
    if (error && error->kind == SyncFailureKind::permanent && !cloud->caller().isAuthenticated() &&
        error->message.contains(errorCodes::permissionDenied))
        error->kind = SyncFailureKind::unauthenticated;
    return error;
}

std::optional<SyncUploadError> SyncItemUploader::uploadGiven(const SyncEntityUpload& upload,
                                                             const DocumentDatabase& cloud,
                                                             const SyncQueueItemModel& item) {
    // Written at once even while a batch is staged: the given upload commits its own writes.
    if (auto uploaded = upload(cloud, item); !uploaded) return localError(uploaded.failure());
    // Not left to afterWrite(): the change is in the cloud by now, whatever becomes of a staged
    // batch. A type without a target has no known table to mark.
    if (const auto target = context_.collections.uploadTargetOf(item.entityType)) markClean(target->table, item);
    return std::nullopt;
}

std::optional<SyncUploadError> SyncItemUploader::uploadDocument(const DocumentDatabase& cloud,
                                                                const SyncQueueItemModel& item,
                                                                const SyncUploadTarget& target, DocumentMap data) {
    const SyncQueueOperation operation = item.operation;
    // A removal is not settled against the cloud copy: it needs no read and wins over whatever is
    // there.
    if (operation == SyncQueueOperation::remove) {
        if (auto error = remove(cloud, target.collection, item)) return error;
        ++context_.observability.session().batchDeletes;
        return std::nullopt;
    }
    // The document is written only as it was read; one changed meanwhile (another desk's write or
    // delete) is read and settled again.
    for (int attempt = 1;; ++attempt) {
        // The data is passed by value, so each attempt starts again from the queued change and not
        // from the result of an earlier merge.
        auto settled = settleDocument(cloud, item, target, data);
        // Only a stale read is worth another attempt; other errors return at once, and the last
        // attempt returns its error even when stale. While staging the loop runs once, since
        // staged writes report no stale read.
        if (!settled.readWasStale || attempt == documentSettleAttempts) return settled.error;
    }
}

// Makes one attempt: reads the document, decides what to write and writes it against that read. An
// empty result means the item is done, which includes the case where the cloud copy won and
// nothing was sent.
SyncItemUploader::SettledDocument SyncItemUploader::settleDocument(const DocumentDatabase& cloud,
                                                                   const SyncQueueItemModel& item,
                                                                   const SyncUploadTarget& target, DocumentMap data) {
    SyncMetrics& counters = context_.observability.session();
    const SyncQueueOperation operation = item.operation;
    const DocumentReference document = cloud.collection(target.collection).doc(item.entityId);
    const auto fieldChange = syncFieldChangeOf(item.payload);
    // The description of the change is for the uploader alone and must not end up in the cloud
    // document.
    data.remove(fromStd(syncFieldChangeKey));
    const auto snapshot = document.get();
    ++counters.firestoreReads;
    if (!snapshot) return {cloudError(snapshot.error())};
    // An edit must not bring back a record deleted meanwhile: it is refused, and kept as a dead letter.
    // A create of the id is a new record.
    if (!snapshot->exists() && (operation == SyncQueueOperation::update || fieldChange)) {
        // Not reached by a create or by an update of an existing document, which therefore cost no
        // second read.
        const auto deleted = wasDeleted(cloud, item, target.collection);
        ++counters.firestoreReads;
        if (!deleted) return {cloudError(deleted.error())};
        // The refusal is permanent, as a retry could not change the answer.
        if (*deleted) {
            // The change lives on in the dead letter; the desk no longer shows the record.
            if (const auto id = localRowId(target.table, item)) context_.localDb.hardDelete(target.table, *id);
            return {SyncUploadError{deletedElsewhereMessage(), SyncFailureKind::permanent}};
        }
        // A change of some fields never makes a record of them: it waits for the record's creation.
        if (fieldChange)
            return {SyncUploadError{errorCodes::notFound + QStringLiteral(": The record is not in the cloud yet"),
                                    SyncFailureKind::temporary}};
    }
    if (snapshot->exists() && fieldChange && !isContested(*fieldChange, data, snapshot->data())) {
        // Nothing contested means nothing to resolve: the merging write touches only these fields,
        // and no conflict is counted or logged.
        data = changedOnly(data, *fieldChange); // what another desk changed meanwhile stays
    } else if (snapshot->exists()) {
        DocumentMap remote = snapshot->data();
        // Gives the resolver an id on the cloud side; it is taken off again before the write.
        remote.set(QStringLiteral("id"), item.entityId);
        // The resolver compares whole documents, so a change of some fields is laid over the cloud
        // copy first. A full payload stands for itself.
        DocumentMap local = fieldChange ? changedOver(remote, data, *fieldChange) : data;
        local.set(QStringLiteral("dirty"), true); // a queued change is an unsaved local change

        const auto resolved = resolve(item, local, remote);
        if (!resolved) return {localError(resolved.failure())};
        ++counters.conflictsResolved;
        logConflict(item, *resolved, local, remote);
        switch (resolved->winner) {
        case ConflictWinner::remote:
            ++counters.conflictsServerWins;
            // The cloud stays as it is and the local row takes over its copy. This need not wait
            // for a staged commit, because it depends on no write.
            if (auto applied = applyRemote(target.table, item, remote); !applied)
                return {localError(applied.failure())};
            return {};
        case ConflictWinner::merge:
            ++counters.conflictsMerged;
            // The merged document replaces the payload whole, also for a change of some fields.
            data = resolved->document;
            break;
        case ConflictWinner::local:
            ++counters.conflictsClientWins;
            // Narrowed to the changed fields again, so that winning one field does not write back
            // old values of the others.
            if (fieldChange) data = changedOnly(data, *fieldChange);
            break;
        }
    }

    data.remove(QStringLiteral("id"));
    // The server's time replaces the device's, so downloads that order and resume by this field do
    // not depend on each desk's clock.
    data.set(updatedAtField, FieldValue::serverTimestamp());
    // The mark set for the resolver above must not reach the cloud, where it would travel to other
    // desks.
    data.set(QStringLiteral("dirty"), false);
    // These two ids stand in the school's place on some items and are not written into documents
    // as a school; neither is an empty one.
    const bool stampsSchool = !item.schoolId.isEmpty() && item.schoolId != QStringLiteral("_chat") &&
                              item.schoolId != QStringLiteral("_global");
    const QString schoolField = QStringLiteral("schoolId");
    // A schoolId that the data already holds is kept; only a missing or null one is filled in.
    if (stampsSchool && data.value(schoolField).isNull()) data.set(schoolField, item.schoolId);
    // Runs last, when "updatedAt" already holds the server's stamp and is no longer text to
    // convert.
    convertDates(data);
    if (auto written = writeAsRead(cloud, *snapshot, data); !written)
        return {cloudError(written.error()), written.error().code() == errorCodes::aborted};
    // The item is captured by value because a staged step runs after this call has returned; the
    // uploader itself must still exist then.
    afterWrite([this, table = target.table, item] { markClean(table, item); });
    return {};
}

PlatformResult<bool> SyncItemUploader::wasDeleted(const DocumentDatabase& cloud, const SyncQueueItemModel& item,
                                                  const QString& collection) const {
    auto logged = isLoggedDeleted(cloud, item.schoolId, collection, item.entityId);
    // The log's answer stands when the read failed, when an entry was found, when the collection's
    // deletions are not logged, or when the change has no valid creation time to judge by.
    if (!logged || *logged || !logsDeletionsOf(collection) || !item.createdAt.isValid()) return logged;
    auto serverNow = cloud.backend()->serverTime();
    // Without the server's time the question stays open, so the error is returned instead of a
    // guess.
    if (!serverNow) return serverNow.error();
    // Entries past the retention may be gone, so a missing one proves nothing for an older change.
    // With 30 days kept, a change queued 31 days ago to a missing document counts as deleted; one
    // queued 29 days ago follows the log.
    return item.createdAt < serverNow->toDateTime().addDays(-context_.deletionLogRetention.count());
}

FailureOr<ConflictResolutionResult> SyncItemUploader::resolve(const SyncQueueItemModel& item, const DocumentMap& local,
                                                              const DocumentMap& remote) const {
    auto resolved = context_.conflictResolver.resolveDocuments(item.entityType, local, remote);
    // Only an update under the server-wins policy can be turned round below; every other outcome,
    // a failure included, passes through unchanged.
    if (!resolved || resolved->policy != ConflictPolicy::serverWins || item.operation != SyncQueueOperation::update)
        return resolved;
    // "Server wins" settles inserts and duplicates; an explicit edit made after the cloud copy was
    // last written is the newer truth and must not be thrown away.
    if (!isNewer(documentUpdateTime(local), documentUpdateTime(remote))) return resolved;
    // The policy is left as it was, so the log shows a local winner beside the server-wins policy.
    resolved->winner = ConflictWinner::local;
    resolved->document = local;
    return resolved;
}

void SyncItemUploader::logConflict(const SyncQueueItemModel& item, const ConflictResolutionResult& resolved,
                                   const DocumentMap& local, const DocumentMap& remote) {
    SyncLogFields fields;
    fields.schoolId = item.schoolId;
    fields.entityType = item.entityType;
    fields.entityId = item.entityId;
    fields.details = Json{{"localUpdatedAt", updatedAtText(local)},
                          {"remoteUpdatedAt", updatedAtText(remote)},
                          {"operation", toStd(syncQueueOperationNames.name(item.operation))}};
    // Logged before the winner is applied, so the entry exists even if the following write fails.
    recordSyncEvent(context_.observability.log(), QStringLiteral("sync.conflict"),
                    QStringLiteral("winner=") + conflictWinnerName(resolved.winner) + QStringLiteral(" policy=") +
                        conflictPolicyName(resolved.policy),
                    fields);
}

void SyncItemUploader::markClean(LocalEntityType table, const SyncQueueItemModel& item) {
    // Without a local row there is nothing to mark, and the upload still counts as done.
    if (const auto id = localRowId(table, item)) context_.localDb.markClean(table, *id);
}

FailureOr<void> SyncItemUploader::applyRemote(LocalEntityType table, const SyncQueueItemModel& item,
                                              const DocumentMap& remote) {
    const auto id = localRowId(table, item);
    // A record that this device does not hold is not created here; the item is simply finished.
    if (!id) return {};
    Json row = EntityJsonCodec::normalize(remote);
    // The cloud copy carries the document's id, but the row may be stored under a prefixed one.
    // Without this the copy of "ledger_a1" would go to a row "a1" and leave the real one dirty.
    row["id"] = toStd(*id);
    row["dirty"] = false;
    row["syncStatus"] = "synced";
    return context_.localDb.put(table, row); // merged over the stored row
}

std::optional<QString> SyncItemUploader::localRowId(LocalEntityType table, const SyncQueueItemModel& item) const {
    // The first candidate with a row wins, so the order of the list decides if more than one
    // exists.
    for (const QString& candidate : context_.collections.localIdCandidates(item.entityType, item.entityId))
        if (context_.localDb.getById(table, candidate)) return candidate;
    return std::nullopt;
}

} // namespace morvik
