/*
 * Declares the collections for terms and exams, each a school row with `dashboardAdminView` as its
 * one listed permission, wrapped by backedUpCollection.
 */
#include "app/features/academics/data/academics_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs academicsCollections() {
    // The school's calendars show them to everyone.
    return {backedUpCollection(schoolRow(collections::terms, everyMember, {AppPermission::dashboardAdminView})),
            backedUpCollection(schoolRow(collections::exams, everyMember, {AppPermission::dashboardAdminView}))};
}

} // namespace morvik
