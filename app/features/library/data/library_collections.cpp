#include "app/features/library/data/library_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs libraryCollections() {
    using P = AppPermission;
    // The portals show the catalogue to every reader of their own loans; the desk keeps the circulation.
    const std::vector<AppPermission> desk{P::libraryIssue, P::libraryManage};
    CollectionSpec books = backedUpCollection(
        schoolRow(collections::libraryBooks, {P::libraryViewOwn, P::libraryIssue, P::libraryManage}, desk));
    // The "library" report lists the catalogue as it is stored.
    books.reportSource = CollectionReportSource{.key = QStringLiteral("library")};
    return {books, backedUpCollection(schoolRow(collections::libraryTransactions, desk, desk)),
            backedUpCollection(schoolRow(collections::libraryRenewals, desk, desk)),
            backedUpCollection(schoolRow(collections::libraryReservations, desk, desk))};
}

} // namespace morvik
