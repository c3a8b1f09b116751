/*
 * Builds specs of a single access row, the backed-up form being the other with its flag set.
 */
#include "app/core/registers/collection_spec.h"

namespace morvik {

CollectionSpec backedUpCollection(TenantAccessRule row) {
    CollectionSpec declared = notBackedUpCollection(std::move(row));
    declared.inSchoolBackup = true;
    return declared;
}

CollectionSpec notBackedUpCollection(TenantAccessRule row) {
    // Copied before the row is moved from.
    QString name = row.collection;
    return {.name = std::move(name), .accessRules = {std::move(row)}};
}

} // namespace morvik
