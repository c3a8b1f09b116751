#pragma once

#include "app/core/offline/store/local_entity_type.h"
#include "app/core/offline/sync/sync_entity_uploads.h"
#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class ConflictResolverStrategy;

// Whether, and when in a download, the synchroniser brings a collection's documents to the desks.
enum class SyncDownloadStage {
    none,
    // With the school's records, in the assembly's order.
    records,
    // After every collection of the records (the school's settings).
    afterRecords,
};

// How a collection's documents travel between the cloud and a desk's local store. The queue names the
// collection's records by `entityType` ("fee_ledger"); rows of collections that share a local table are
// told apart by `localKind` ("ledger": local row "ledger_<id>"). A local table is one of core's fixed
// `LocalEntityType`s (the local store's file format): a collection that needs a new one needs a core
// change.
struct CollectionSyncSpec {
    QString entityType;
    std::optional<LocalEntityType> localTable{};
    std::optional<QString> localKind{};
    // The synchroniser downloads the collection into `localTable`, and a deleted record of it leaves an
    // entry in the deletion log so that the desks that downloaded it delete their copy (deletion_log.h).
    SyncDownloadStage download = SyncDownloadStage::none;
    // Queued changes go up as the synchroniser's own document write into the collection, unless `upload`
    // gives the feature's own form (a transaction, say). Neither: the items are never uploaded.
    bool plainUpload = false;
    SyncEntityUpload upload{};
    // The strategy a conflict between a desk's dirty row and the cloud's document gets, under the entity
    // type and the collection's name; none: the synchroniser's default.
    std::shared_ptr<const ConflictResolverStrategy> conflictStrategy{};
};

// A report key whose rows are read from the collection's cloud documents.
struct CollectionReportSource {
    QString key;
    // The documents are kept under the school ("schools/<school>/<collection>").
    bool underSchool = false;
    // Fills the report's columns from the document's own fields (each set only where the row lacks it).
    void (*columns)(Json& row) = nullptr;
};

// A field of a collection's records that names a record of another collection of the school by its id
// ("studentId" in "students").
struct RecordLink {
    QString field;
    QString collection;
};

// Why `record` (a stored document in its record form, "id" included) cannot be read as a record of its
// collection; none when it can.
using CollectionRecordCheck = std::function<std::optional<QString>(const Json& record)>;

// The check that decodes a record with the feature's own `decode`, then applies `rules` to what it read
// (amounts the record's form refuses, say).
template <typename Record>
CollectionRecordCheck decodedRecordCheck(FailureOr<Record> (*decode)(const Json&),
                                         std::function<std::optional<QString>(const Record&)> rules = {}) {
    return [decode, rules = std::move(rules)](const Json& record) -> std::optional<QString> {
        auto decoded = decode(record);
        if (!decoded) return decoded.failure().message;
        return rules ? rules(*decoded) : std::nullopt;
    };
}

// Everything the system knows of one collection, declared once by the feature that owns it (its
// data/<feature>_collections.cpp) and assembled by the shell in the access table's order. Core's tables
// (the access rules, sync targets, backup set, report sources) are read from the assembly. A new kind of
// access rule stays a platform change, named here by its row.
struct CollectionSpec {
    // The collection's name ("students"); one kept under each school's document is named without its
    // "schools/*/" (its access row says where it is), a sub-collection by its row ("chatRooms/*/messages").
    QString name;
    // The rows of the tenant access rules table for the collection and its sub-collections, in order.
    std::vector<TenantAccessRule> accessRules{};
    // The storage path forms whose files this collection's documents keep the addresses of.
    std::vector<StorageAccessRule> storageRules{};
    std::optional<CollectionSyncSpec> sync{};
    // A school's backup holds the collection's documents of the school. The rule: a collection whose
    // records are the school's own to write (a school row, its record named by the school id, a
    // register, a list under the school's document) is in the backup, whoever else may read it: the
    // users' profiles and the audit trail among them. Not in it: the platform's own
    // collections (rows only the platform writes: tenant administration, the calendars and figures it
    // brings, the help desk's articles), what is a user's or a device's rather than the school's (push
    // tokens, the notifications addressed to a user, a user's own assistant conversations, the chat rooms
    // between users), and the deletion log.
    bool inSchoolBackup = false;
    std::optional<CollectionReportSource> reportSource{};
    // What the operator's tool checks of a document written into the collection by hand: that the program
    // reads it as the collection's record, and that the records it names exist. Unset: nothing of it.
    CollectionRecordCheck recordCheck{};
    std::vector<RecordLink> references{};
};

using CollectionSpecs = std::vector<CollectionSpec>;

// A collection of one access row, named by it, that holds a school's own records: in its backup.
CollectionSpec backedUpCollection(TenantAccessRule row);
// A collection of one access row, named by it, that a school's backup leaves out.
CollectionSpec notBackedUpCollection(TenantAccessRule row);

} // namespace morvik
