#pragma once

#include "app/core/offline/store/local_entity_type.h"

#include <QtCore/QString>

namespace morvik {

// Where a queued change of an entity type goes in the cloud, and which local table mirrors it.
struct SyncUploadTarget {
    QString collection;
    LocalEntityType table;

    bool operator==(const SyncUploadTarget&) const = default;
};

} // namespace morvik
