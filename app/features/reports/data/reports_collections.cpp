#include "app/features/reports/data/reports_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

// Read by those the reports area admits; nothing in the application writes them, so only the platform may.
CollectionSpecs reportsCollections() {
    using P = AppPermission;
    return {notBackedUpCollection(
        platformRow(collections::reports, {P::analyticsView, P::dashboardAdminView, P::platformManage}))};
}

} // namespace morvik
