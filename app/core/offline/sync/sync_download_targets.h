#pragma once

#include "app/core/offline/store/local_entity_type.h"

#include "morvik/platform/collection_names.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// A collection the synchroniser downloads and the local table its documents land in. A kind lets
// several collections share one table: their rows are told apart by it.
struct SyncDownloadTarget {
    QString collection;
    LocalEntityType table = LocalEntityType::student;
    std::optional<QString> kind;

    // The local row id of a document: kind + "_" + id with a kind, else the document id.
    QString localId(const QString& documentId) const;

    bool operator==(const SyncDownloadTarget&) const = default;
};

// The collection of the school's profile document (named by the school id).
inline const QString& schoolProfileCollection = collections::schoolProfile;

} // namespace morvik
