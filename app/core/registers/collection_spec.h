#pragma once

#include "app/core/offline/store/local_entity_type.h"
#include "app/core/offline/sync/sync_entity_uploads.h"
#include "app/core/utils/json.h"
#include "morvik/platform/tenant_access_rule_table.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class ConflictResolverStrategy;

// How a collection's documents travel between the cloud and a desk's local store. The queue names the
// collection's records by `entityType` ("fee_ledger"); rows of collections that share a local table are
// told apart by `localKind` ("ledger": local row "ledger_<id>").
struct CollectionSyncSpec {
    QString entityType;
    std::optional<LocalEntityType> localTable;
    std::optional<QString> localKind;
    // The synchroniser downloads the collection into `localTable`.
    bool download = false;
    // Queued changes go up as the synchroniser's own document write into the collection, unless `upload`
    // gives the feature's own form (a transaction, say). Neither: the items are never uploaded.
    bool plainUpload = false;
    SyncEntityUpload upload{};
    // The strategy a conflict between a desk's dirty row and the cloud's document gets; none: the
    // synchroniser's default.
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

// Everything the system knows of one collection, declared once by the feature that owns it (its
// data/<feature>_collections.cpp) and assembled by the shell in the access table's order. Core's tables
// (the access rules, local tables, sync targets, backup set, report sources) are read from the assembly.
// A new kind of access rule stays a platform change, named here by its row.
struct CollectionSpec {
    QString name;
    // The rows of the tenant access rules table for the collection and its sub-collections, in order.
    std::vector<TenantAccessRule> accessRules{};
    // The storage path forms whose files this collection's documents keep the addresses of.
    std::vector<StorageAccessRule> storageRules{};
    std::optional<CollectionSyncSpec> sync{};
    // A deleted record leaves an entry in the deletion log, so desks that downloaded it delete their copy.
    bool logsDeletions = false;
    // A school's backup holds the collection's documents of the school.
    bool inSchoolBackup = false;
    std::optional<CollectionReportSource> reportSource{};
};

using CollectionSpecs = std::vector<CollectionSpec>;

} // namespace morvik
