#include "app/features/communication/data/communication_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

namespace morvik {

CollectionSpecs communicationCollections() {
    using P = AppPermission;
    // Notices and their lifecycles are read by every member of the school and written by those who
    // compose notices and run circulars, who also queue, process and log messages; every reader adds
    // their own uid to a notice's read receipts and changes nothing else of it. A queue item or log entry
    // without a school is the platform's. Campaigns are composed and dispatched by the same senders. A
    // school's message templates are read by its senders and by its fee collectors, whose due reminders are
    // worded by them, and seeded by those who manage its messaging; the templates without a school are the
    // platform's.
    const std::vector<AppPermission> senders{P::communicationsView, P::communicationsManage};
    TenantAccessRule notices = schoolRow(collections::notices, everyMember, senders);
    notices.write = TenantWriteAccess::schoolOrOwnReceipt;
    notices.receiptField = QStringLiteral("readReceipts");
    // The stores' managers publish low-stock notices of their own school: they create them, no more.
    const QStringList noticeCreators{appPermissionName(P::inventoryManage)};
    notices.createPermissions = noticeCreators;
    TenantAccessRule lifecycles = schoolRow(collections::noticeLifecycle, everyMember, senders);
    lifecycles.createPermissions = noticeCreators;
    // A school's templates are kept under "<school id>__<template id>", which no other school may take.
    TenantAccessRule templates =
        schoolRow(collections::messageTemplates, {P::communicationsView, P::communicationsManage, P::feesCollect},
                  {P::communicationsManage});
    templates.idPrefixedByScope = true;
    // Every desk's copies of the lifecycles follow the cloud's: a notice approved, published or archived
    // on one desk shows so on the others at their next sync. They are written online only, never queued.
    CollectionSpec lifecycleRecords = backedUpCollection(lifecycles);
    lifecycleRecords.sync = CollectionSyncSpec{.entityType = QStringLiteral("notice_lifecycle"),
                                               .localTable = LocalEntityType::message,
                                               .localKind = noticeLifecycleLocalKind,
                                               .download = SyncDownloadStage::records};
    // Every member reads the school's notices, so every desk downloads them with their lifecycles: the
    // notice board shows its reader's notices from the local store while the cloud is away. A receipt is
    // written online only.
    CollectionSpec noticeRecords = backedUpCollection(notices);
    noticeRecords.sync = CollectionSyncSpec{.entityType = QStringLiteral("notice"),
                                            .localTable = LocalEntityType::message,
                                            .localKind = noticeLocalKind,
                                            .download = SyncDownloadStage::records};
    return {std::move(noticeRecords),
            std::move(lifecycleRecords),
            backedUpCollection(schoolRow(collections::communicationQueue, senders, senders)),
            backedUpCollection(schoolRow(collections::communicationLogs, senders, senders)),
            backedUpCollection(schoolRow(collections::communicationCampaigns, senders, senders)),
            backedUpCollection(templates)};
}

} // namespace morvik
