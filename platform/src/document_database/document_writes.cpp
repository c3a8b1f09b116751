/*
 * Turns a list of writes into the per-document changes a store has to apply. planCommit loads a
 * document the first time a write names it, passes its running state through applyWrite, has the
 * access rules judge the outcome and keeps it for the next write. applyWrite hands set and merge
 * data to mergeInto and update entries to updateField, where special values turn into plain ones,
 * all with the same commit time. Nothing is stored here, so an error drops the whole plan.
 */
#include "document_database/document_writes.h"

#include "document_database/access_check.h"
#include "document_database/value_order.h"

#include <QtCore/QHash>

#include <algorithm>
#include <chrono>
#include <limits>

namespace morvik {

namespace {

// Adds without wrapping. Overflow needs two operands of the same sign, so the sign of b tells
// which end was passed: the maximum plus 1 stays the maximum, the minimum plus -1 stays the
// minimum.
qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

DocumentValue incremented(const DocumentValue* existing, const DocumentValue& by) {
    // An absent or non-numeric field ends up as the operand itself, as if counting began at zero.
    if (!existing || !existing->isNumber()) return by;
    if (existing->isInteger() && by.isInteger()) return saturatingAdd(existing->toInteger(), by.toInteger());
    // One real operand makes the sum real: 2 plus 0.5 gives 2.5, while 2 plus 1 above stays an
    // integer.
    return existing->toNumber() + by.toNumber();
}

DocumentValue unitedList(const DocumentValue* existing, const DocumentList& elements) {
    DocumentList united = existing && existing->isList() ? existing->toList() : DocumentList();
    for (const auto& element : elements) {
        // Compared with the growing list, so repeats within the operand collapse too: [1] united
        // with [2, 2] gives [1, 2]. Duplicates already stored stay.
        const bool present =
            std::any_of(united.begin(), united.end(), [&](const DocumentValue& e) { return queryEquals(e, element); });
        if (!present) united.push_back(element);
    }
    return united;
}

// The value a special leaves in place of `existing` (null: absent), or none when it removes the field.
std::optional<DocumentValue> resolvedSpecial(const FieldValue& special, const DocumentValue* existing,
                                             const Timestamp& commitTime) {
    switch (special.kind()) {
    case FieldValue::Kind::serverTimestamp:
        return DocumentValue(commitTime);
    case FieldValue::Kind::increment:
        return incremented(existing, special.operand());
    case FieldValue::Kind::arrayUnion:
        return unitedList(existing, special.operand().toList());
    case FieldValue::Kind::deleteField:
        return std::nullopt;
    }
    return std::nullopt;
}

// Writes `source` into `target` as a merge does: nested maps merge field by field (an empty map is
// written as it is), other values replace, specials resolve against what `target` holds.
void mergeInto(DocumentMap& target, const DocumentMap& source, const Timestamp& commitTime) {
    for (const auto& entry : source) {
        const DocumentValue& value = entry.value;
        if (const FieldValue* special = value.toFieldValue()) {
            auto resolved = resolvedSpecial(*special, target.find(entry.name), commitTime);
            if (resolved) {
                target.set(entry.name, std::move(*resolved));
            } else {
                target.remove(entry.name);
            }
        } else if (value.isMap() && !value.toMap().isEmpty()) {
            mergeInto(target[entry.name].mapRef(), value.toMap(), commitTime);
        } else {
            target.set(entry.name, value);
        }
    }
}

// A value as a whole write leaves it: specials inside its maps resolve as if nothing was stored.
DocumentValue resolvedWhole(const DocumentValue& value, const DocumentValue* existing, const Timestamp& commitTime) {
    if (const FieldValue* special = value.toFieldValue())
        return resolvedSpecial(*special, existing, commitTime).value_or(DocumentValue());
    if (!value.isMap()) return value;
    // Starting from an empty map makes the value replace the stored one: an increment by 3 nested
    // in it gives 3, whatever was stored there.
    DocumentMap resolved;
    mergeInto(resolved, value.toMap(), commitTime);
    return resolved;
}

// Follows a dotted path: for "a.b.c" the loop steps through a and b, and c is the leaf to write or
// remove.
void updateField(DocumentMap& data, const QString& fieldPath, const DocumentValue& value, const Timestamp& commitTime) {
    const QStringList segments = fieldPath.split(QLatin1Char('.'));
    const bool removes = value.toFieldValue() && value.toFieldValue()->kind() == FieldValue::Kind::deleteField;
    DocumentMap* level = &data;
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (removes) {
            // Removal looks fields up without creating them, so deleting a.b where a is absent or
            // not a map leaves the document as it was.
            DocumentValue* next = level->find(segments[i]);
            if (!next || !next->isMap()) return;
            level = &next->mapRef();
        } else {
            level = &(*level)[segments[i]].mapRef();
        }
    }
    const QString& leaf = segments.last();
    if (removes) {
        level->remove(leaf);
        return;
    }
    level->set(leaf, resolvedWhole(value, level->find(leaf), commitTime));
}

} // namespace

Timestamp systemCommitTime() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Timestamp::fromMicrosSinceEpoch(std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count());
}

PlatformResult<std::optional<DocumentMap>>
applyWrite(const DocumentWrite& write, const std::optional<DocumentMap>& stored, const Timestamp& commitTime) {
    switch (write.kind) {
    case DocumentWrite::Kind::remove:
        return std::optional<DocumentMap>();
    case DocumentWrite::Kind::set: {
        // Merging into an empty map drops the stored fields and lets specials see nothing stored.
        DocumentMap data;
        mergeInto(data, write.data, commitTime);
        return std::optional<DocumentMap>(std::move(data));
    }
    case DocumentWrite::Kind::merge: {
        DocumentMap data = stored.value_or(DocumentMap());
        mergeInto(data, write.data, commitTime);
        return std::optional<DocumentMap>(std::move(data));
    }
    case DocumentWrite::Kind::update: {
        if (!stored)
            return PlatformError(errorCodes::notFound, QStringLiteral("No document to update: ") + write.key.path());
        DocumentMap data = *stored;
        for (const auto& entry : write.data)
            updateField(data, entry.name, entry.value, commitTime);
        return std::optional<DocumentMap>(std::move(data));
    }
    }
    return std::optional<DocumentMap>();
}

PlatformResult<std::vector<PlannedChange>> planCommit(const std::vector<DocumentWrite>& writes,
                                                      const StoredDataLoader& loadStored,
                                                      const DocumentAccessRules& rules, const CallerIdentity& caller,
                                                      const Timestamp& commitTime) {
    std::vector<PlannedChange> changes;
    // Where each document's change is in `changes`: a batch of hundreds of writes finds its documents
    // without comparing every key with every other.
    QHash<DocumentKey, std::size_t> changeOf;
    for (const auto& write : writes) {
        auto known = changeOf.constFind(write.key);
        if (known == changeOf.cend()) {
            auto stored = loadStored(write.key);
            if (!stored) return stored.error();
            known = changeOf.insert(write.key, changes.size());
            // Both states start as the stored data, and just the second moves on: with 5 stored
            // and two increments by 1, after becomes 6, then 7, while before stays 5 and the
            // document is loaded once.
            changes.push_back(PlannedChange{write.key, *stored, *stored});
        }
        const auto change = changes.begin() + static_cast<std::ptrdiff_t>(*known);
        auto after = applyWrite(write, change->after, commitTime);
        if (!after) return after.error();

        const DocumentMap* current = change->after ? &*change->after : nullptr;
        const DocumentMap* next = after->has_value() ? &**after : nullptr;
        // Judged by the running state, not the stored one: a set that follows a remove of the same
        // document in this commit counts as a create.
        const DocumentAccess access =
            !next ? DocumentAccess::remove : (current ? DocumentAccess::update : DocumentAccess::create);
        // current points into change->after, so the check has to come before the move below
        // replaces that value.
        if (auto refused = checkAccess(rules, caller, access, write.key, current, next)) return *refused;
        change->after = std::move(*after);
    }
    return changes;
}

} // namespace morvik
