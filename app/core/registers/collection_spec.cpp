#include "app/core/registers/collection_spec.h"

namespace morvik {

CollectionSpec backedUpCollection(TenantAccessRule row) {
    CollectionSpec spec = notBackedUpCollection(std::move(row));
    spec.inSchoolBackup = true;
    return spec;
}

CollectionSpec notBackedUpCollection(TenantAccessRule row) {
    QString name = row.collection;
    return {.name = std::move(name), .accessRules = {std::move(row)}};
}

} // namespace morvik
