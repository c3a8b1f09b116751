/*
 * Posts stock movements, sends low-stock notices and keeps the fixed-asset register. A change
 * first passes the permission check, then reads or writes the store, and is audited after it has
 * succeeded. Movements go through a transaction that reads the stored item, asks the engine for
 * the verdict and the new stock, and stages the movement record with the item's update. Listing
 * low items goes through the repository instead, while the assets are read and written directly in
 * the document database. Notices and audit entries share the same sources, and their outcome is
 * dropped.
 */
#include "app/features/inventory/data/inventory_workflow_service.h"

#include "app/core/logging/audit_logger.h"
#include "app/core/registers/checked_transaction.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/user_role.h"
#include "app/features/communication/data/communication_platform_service.h"
#include "app/features/communication/domain/notice.h"
#include "app/features/communication/domain/notice_lifecycle.h"
#include "app/features/inventory/data/fixed_asset_map.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/domain/inventory_repository.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/inventory/data/inventory_collections.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <utility>

namespace morvik {

namespace {

const QString inventoryAuditModule = QStringLiteral("inventory");

// Built from the item's school and id alone, so a copy with outdated stock or name still leads to
// the right document.
DocumentReference inventoryItemRef(const DocumentDatabase& documents, const InventoryItem& item) {
    return documents.collection(collections::schools)
        .doc(item.schoolId)
        .collection(collections::inventoryItems)
        .doc(item.id);
}

// "Chalk (CH-1) is low: 2 Boxes (min 5)."
QString inventoryLowAlertText(const InventoryItem& item) {
    return QStringLiteral("%1 (%2) is low: %3 %4 (min %5).")
        .arg(item.name, item.code)
        .arg(item.currentStock)
        .arg(item.unit)
        .arg(item.minStock);
}

// "Chalk: 2/5 Boxes"
QString inventoryLowListText(const InventoryItem& item) {
    return QStringLiteral("%1: %2/%3 %4").arg(item.name).arg(item.currentStock).arg(item.minStock).arg(item.unit);
}

} // namespace

// `newId` and `repository` are used without a check, so they must be set; the user, school, clock,
// audit and communication sources may be left empty.
InventoryWorkflowService::InventoryWorkflowService(Sources sources) : sources_(std::move(sources)) {}

// An unset user source counts as signed out. The school in effect wins over the user's own, so
// someone switched to another school acts there.
std::optional<InventoryActor> InventoryWorkflowService::actor() const {
    const std::optional<AppUser> user = sources_.user ? sources_.user() : std::nullopt;
    if (!user) return std::nullopt;
    std::optional<QString> school = sources_.schoolInEffect ? sources_.schoolInEffect() : std::nullopt;
    if (!school) school = user->schoolId;
    return InventoryActor{userRoleName(user->role), school.value_or(QString()), user->uid};
}

// Asks for the user afresh at each call, so a sign-out or a changed role counts from the next
// change on.
FailureOr<void> InventoryWorkflowService::mayChange() const {
    return requirePermission(sources_.user ? sources_.user() : std::nullopt, AppPermission::inventoryManage);
}

// The clock is not owned: one that is passed in must outlive the service. Without one, the system
// clock is read.
PreciseDateTime InventoryWorkflowService::now() const {
    return PreciseDateTime((sources_.clock ? *sources_.clock : Clock::system()).now());
}

// Of `item`, just the id and the school are used; name, stock, minimum and status come from the
// stored document. A caller whose copy says 10 while the store says 4 is refused an "OUT" of 6
// with "Insufficient stock (4 available)".
FailureOr<InventoryTransaction> InventoryWorkflowService::moveStock(const std::optional<QString>& party,
                                                                    const InventoryItem& item, qint64 quantity,
                                                                    const QString& type) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    const DocumentReference itemRef = inventoryItemRef(sources_.documents, item);
    // Both are declared outside the transaction because the audit entry, the low-stock check and
    // the result need them after the commit.
    InventoryTransaction movement;
    InventoryItem moved;
    const auto committed =
        runCheckedTransaction(sources_.documents, [&](CheckedTransaction& checked) -> PlatformResult<void> {
            // The read must come before the check and the new stock, as both rest on the stored
            // figures rather than on the caller's.
            auto read = checked.get(itemRef);
            if (!read) return read.error();
            if (!read->exists()) return checked.refuse(ServerFailure(QStringLiteral("Inventory item not found")));
            auto stored = inventoryItemFromDocument(*read);
            if (!stored) return checked.refuse(ServerFailure(stored.failure().message));
            if (auto refused = engine_.validateMovement(*stored, quantity, type))
                return checked.refuse(ServerFailure(*refused));
            // Upper-cased once for the record and the stock alike: "issue" is stored as "ISSUE".
            const QString upperType = type.toUpper();
            // One instant serves the movement's date, its creation and the item's update, so the
            // three agree exactly.
            const PreciseDateTime at = now();
            moved = *stored;
            // With 7 in stock, an "OUT" of 5 gives 2. An unknown type leaves 7, yet its movement
            // is still recorded.
            moved.currentStock = engine_.applyStockDelta(stored->currentStock, quantity, upperType);
            moved.updatedAt = at;

            // Starts from a blank record, so nothing of an earlier run remains should this body be
            // run again.
            movement = InventoryTransaction{};
            movement.id = sources_.newId();
            movement.schoolId = item.schoolId;
            movement.itemId = item.id;
            movement.itemName = stored->name;
            movement.transactionType = upperType;
            movement.quantity = quantity;
            movement.transactionDate = at;
            movement.associatedParty = party;
            movement.createdAt = at;
            // The movement and the stock are staged in the same transaction, so that neither is
            // stored without the other.
            checked.writes().set(sources_.documents.collection(collections::schools)
                                     .doc(item.schoolId)
                                     .collection(collections::inventoryTransactions)
                                     .doc(movement.id),
                                 documentMapFromJson(inventoryTransactionToJson(movement)));
            // Names two fields, so the rest of the item stays as stored. The stock is written as a
            // finished figure, not as an increment, which holds because it was read in this same
            // transaction.
            checked.writes().update(itemRef, DocumentMap{{QStringLiteral("currentStock"), moved.currentStock},
                                                         {QStringLiteral("updatedAt"), isoDateTimeText(at)}});
            return {};
        });
    // Leaves before the audit and the notice, so a movement that was not posted produces neither.
    if (!committed) return committed.failure();

    log(QStringLiteral("inventory.move"), QStringLiteral("%1 %2 qty=%3 stock=%4 item=%5")
                                              .arg(movement.id, movement.transactionType)
                                              .arg(quantity)
                                              .arg(moved.currentStock)
                                              .arg(item.id));
    // Judged on the stock after the movement, whatever its type: an "IN" of 2 onto 1 with a
    // minimum of 5 leaves 3 and still raises a notice, as does each later movement that leaves the
    // item low.
    if (engine_.isLowStock(moved)) {
        // Started, not awaited: the movement stands whatever becomes of its notice.
        const QString content = inventoryLowAlertText(moved);
        // Copied because the callback runs after this method has returned, when the caller's
        // `item` may be gone.
        const QString schoolId = item.schoolId;
        // Runs once control is back in the event loop. The weak pointer expires with the service,
        // so `this` is not touched after its destruction.
        QTimer::singleShot(0, [self = std::weak_ptr<int>(alive_), this, content, schoolId] {
            if (self.lock()) notify(content, schoolId, QStringLiteral("Low stock alert"));
        });
    }
    return movement;
}

// Filters what the repository returns and keeps its order, which decides who comes first when
// alerts are capped.
FailureOr<std::vector<InventoryItem>> InventoryWorkflowService::lowStock(const QString& schoolId) const {
    auto items = sources_.repository->getInventoryItems(schoolId);
    if (!items) return items.failure();
    return engine_.lowStockItems(*items);
}

FailureOr<qint64> InventoryWorkflowService::sendLowStockAlerts(const QString& schoolId) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    auto low = lowStock(schoolId);
    if (!low) return low.failure();
    // With 22 low items 15 notices go out and 15 is returned; with none, "count=0" is still
    // audited and 0 returned.
    const std::size_t sent = std::min(low->size(), alertsPerRun);
    for (std::size_t i = 0; i < sent; ++i)
        notify(inventoryLowListText((*low)[i]), schoolId, QStringLiteral("Low stock"));
    log(QStringLiteral("inventory.low_stock.alerts"), QStringLiteral("count=%1").arg(static_cast<qint64>(sent)));
    return static_cast<qint64>(sent);
}

// The assets lie in one collection shared by the schools, not under a school's document, so the
// filter on `schoolId` is what separates them.
FailureOr<std::vector<FixedAsset>> InventoryWorkflowService::listAssets(const QString& schoolId) const {
    const auto snapshot = sources_.documents.collection(collections::inventoryFixedAssets)
                              .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                              .limit(assetsPerRead)
                              .get();
    if (!snapshot) return ServerFailure(snapshot.error().message());
    // Taken once, so that all documents of this read are mapped with the same instant.
    const PreciseDateTime readAt = now();
    std::vector<FixedAsset> assets;
    assets.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto asset = fixedAssetFromDocument(document, readAt);
        // One unreadable document fails the whole read; a shortened list would pass for the full
        // register.
        if (!asset) return ServerFailure(asset.failure().message);
        assets.push_back(std::move(*asset));
    }
    return assets;
}

// The given asset must be complete, since a field left at its default overwrites the stored one.
// The result is the asset as passed in, not read back.
FailureOr<FixedAsset> InventoryWorkflowService::saveAsset(const FixedAsset& asset) {
    if (auto allowed = mayChange(); !allowed) return allowed.failure();
    const auto written = sources_.documents.collection(collections::inventoryFixedAssets)
                             .doc(asset.id)
                             .set(documentMapFromJson(fixedAssetToMap(asset)));
    if (!written) return ServerFailure(written.error().message());
    log(QStringLiteral("inventory.asset.save"), asset.id + QLatin1Char(' ') + asset.tagNumber);
    return asset;
}

// Without a signed-in user there is nobody to name, so no entry is made. The school recorded is
// the actor's.
void InventoryWorkflowService::log(const QString& action, const QString& details) const {
    const std::optional<InventoryActor> acting = actor();
    if (!acting || !sources_.audit) return;
    // The trail never changes a result.
    (void)sources_.audit->log(action, details, inventoryAuditModule, acting->role, acting->schoolId, acting->userId);
}

// Publishes at once. `moveStock` reaches this later through the event loop, `sendLowStockAlerts`
// directly within its own call.
void InventoryWorkflowService::notify(const QString& content, const QString& schoolId, const QString& title) const {
    if (!sources_.communication) return;
    const PreciseDateTime at = now();
    Notice notice;
    notice.id = sources_.newId();
    notice.title = title;
    notice.content = content;
    notice.date = at;
    notice.priority = QStringLiteral("High");
    notice.audience = QStringLiteral("All");
    notice.type = QStringLiteral("Notice");
    // The lifecycle belongs to the notice through `noticeId`, so the notice's id must be drawn
    // before this point.
    NoticeLifecycle lifecycle;
    lifecycle.noticeId = notice.id;
    lifecycle.schoolId = schoolId;
    lifecycle.status = NoticeLifecycleStatus::published;
    lifecycle.scope = QStringLiteral("school");
    lifecycle.publishedAt = at.dateTime;
    lifecycle.pinned = false;
    lifecycle.priority = QStringLiteral("Normal");
    // Best effort: a notice that cannot be stored changes nothing of the caller's result.
    (void)sources_.communication->createWithLifecycle(lifecycle, notice);
}

} // namespace morvik
