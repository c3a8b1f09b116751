#pragma once

#include "app/core/offline/store/local_entity_type.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// Where a queued change of an entity type goes in the cloud, and which local table mirrors it.
struct SyncUploadTarget {
    QString collection;
    LocalEntityType table;

    bool operator==(const SyncUploadTarget&) const = default;
};

// The collection and table of an entity type with a plain document upload; none for the chat types
// (uploaded in their own form) and for types that are not uploaded at all (the HR types).
std::optional<SyncUploadTarget> uploadTargetOf(const QString& entityType);

// The ids under which a local row may mirror the document `entityId`, in the order they are tried:
// the id itself, then prefixed by the entity type and by the table kinds.
QStringList localIdCandidates(const QString& entityType, const QString& entityId);

} // namespace morvik
