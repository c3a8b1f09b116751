/*
 * Settles a sync conflict between a local and a remote document. The resolve methods compare
 * versions and update times the caller passes in, and documentUpdateTime and documentVersion read
 * those two values out of a document. Only FieldMergeStrategy builds a combined document: it
 * starts from the remote copy, lays the winning local fields over it, then sets the bookkeeping
 * fields itself. The functions change neither input document.
 */
#include "app/core/offline/sync/conflict_strategies.h"

#include "app/core/utils/date_time_text.h"

#include <algorithm>
#include <array>

namespace morvik {

namespace {

Timestamp orEpoch(const std::optional<Timestamp>& time) {
    return time.value_or(Timestamp());
}

bool isTrue(const DocumentValue* value) {
    return value && value->isBool() && value->toBool();
}

// Fields the store and the synchroniser keep; a merge never takes them from the local side.
bool isBookkeeping(const QString& field) {
    static const std::array<QString, 6> fields = {QStringLiteral("id"),         QStringLiteral("dirty"),
                                                  QStringLiteral("syncStatus"), QStringLiteral("version"),
                                                  QStringLiteral("updatedAt"),  QStringLiteral("deletedAt")};
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

} // namespace

std::optional<Timestamp> documentUpdateTime(const DocumentMap& document) {
    const DocumentValue* value = document.find(QStringLiteral("updatedAt"));
    if (!value) return std::nullopt;
    if (value->isTimestamp()) return value->toTimestamp();
    if (value->isText()) {
        if (const auto parsed = parseIsoDateTime(value->toText())) return Timestamp::fromDateTime(*parsed);
    }
    return std::nullopt;
}

FailureOr<qint64> documentVersion(const DocumentMap& document) {
    const DocumentValue* value = document.find(QStringLiteral("version"));
    // A missing or null version reads as 0, so a document that never had one loses to a version 1
    // under last write wins.
    if (!value || value->isNull()) return qint64(0);
    if (!value->isInteger())
        return GenericFailure(QStringLiteral("type error: the document version must be an integer, not %1")
                                  .arg(DocumentValue::typeName(value->type())));
    return value->toInteger();
}

ConflictWinner LastWriteWinsStrategy::resolve(const std::optional<Timestamp>& localTime, qint64 localVersion,
                                              const std::optional<Timestamp>& remoteTime, qint64 remoteVersion) const {
    // Differing versions settle it before any time is looked at: local version 3 beats remote
    // version 2 even when the remote time is later.
    if (localVersion != remoteVersion)
        return localVersion > remoteVersion ? ConflictWinner::local : ConflictWinner::remote;
    return orEpoch(localTime) > orEpoch(remoteTime) ? ConflictWinner::local : ConflictWinner::remote;
}

ConflictWinner NewestTimestampStrategy::resolve(const std::optional<Timestamp>& localTime, qint64 localVersion,
                                                const std::optional<Timestamp>& remoteTime,
                                                qint64 remoteVersion) const {
    const Timestamp local = orEpoch(localTime);
    const Timestamp remote = orEpoch(remoteTime);
    // Only an exact tie falls back to versions, and equal versions then keep the local side,
    // unlike last write wins, where a full tie goes to the remote.
    if (local == remote) return localVersion < remoteVersion ? ConflictWinner::remote : ConflictWinner::local;
    return local > remote ? ConflictWinner::local : ConflictWinner::remote;
}

FailureOr<std::optional<DocumentMap>> FieldMergeStrategy::mergeDocuments(const DocumentMap& local,
                                                                         const DocumentMap& remote) const {
    // Both versions are read before anything is built, so a version of the wrong type on either
    // side fails the whole merge.
    const auto localVersion = documentVersion(local);
    if (!localVersion) return localVersion.failure();
    const auto remoteVersion = documentVersion(remote);
    if (!remoteVersion) return remoteVersion.failure();

    // Starting from the remote copy keeps the fields that only the cloud has.
    DocumentMap merged = remote;
    const bool localDirty = isTrue(local.find(QStringLiteral("dirty")));
    for (const auto& [field, value] : local) {
        if (isBookkeeping(field) || value.isNull()) continue;
        const DocumentValue* remoteValue = remote.find(field);
        const bool remoteHasValue = remoteValue && !remoteValue->isNull();
        // With a clean local side, a local name "A" against a remote "B" stays "B" unless the
        // field is locally preferred; a dirty local side makes it "A".
        if (localDirty || !remoteHasValue || locallyPreferredFields_.contains(field)) merged.set(field, value);
    }

    const DocumentValue* localPayload = local.find(QStringLiteral("payload"));
    const DocumentValue* remotePayload = remote.find(QStringLiteral("payload"));
    if (localPayload && remotePayload && localPayload->isMap() && remotePayload->isMap()) {
        // The loop above takes or leaves a payload as a whole; two maps are combined here instead,
        // one level deep, with local entries on top whether or not the local side is dirty. Local
        // {b: 3, c: 4} over remote {a: 1, b: 2} gives {a: 1, b: 3, c: 4}.
        DocumentMap payload = remotePayload->toMap();
        for (const auto& [field, value] : localPayload->toMap())
            payload.set(field, value);
        merged.set(QStringLiteral("payload"), std::move(payload));
    }

    // Timestamps count as the moments they are, not only texts, so a later cloud time is kept.
    const auto localTime = documentUpdateTime(local);
    const auto remoteTime = documentUpdateTime(remote);
    // When neither side has a readable time, nothing is set below and the remote "updatedAt" stays
    // as copied.
    std::optional<Timestamp> later = localTime;
    if (remoteTime && (!later || *remoteTime > *later)) later = remoteTime;
    if (later)
        merged.set(QStringLiteral("updatedAt"), isoDateTimeText(later->toDateTime(), later->extraMicroseconds()));

    // Local version 4 and remote version 7 give 8, so the merged document outranks both of its
    // sources in a later version comparison.
    merged.set(QStringLiteral("version"), std::max(*localVersion, *remoteVersion) + 1);
    merged.set(QStringLiteral("dirty"), true);
    const DocumentValue* remoteId = remote.find(QStringLiteral("id"));
    const DocumentValue* localId = local.find(QStringLiteral("id"));
    // The remote id is preferred; the field loop skipped the local one as bookkeeping, so a remote
    // document without an id has to get it here.
    if (remoteId && !remoteId->isNull())
        merged.set(QStringLiteral("id"), *remoteId);
    else if (localId)
        merged.set(QStringLiteral("id"), *localId);
    return std::optional<DocumentMap>(std::move(merged));
}

} // namespace morvik
