#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/inventory/domain/inventory_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The typed store of a school's stores, kept under the school's document (schools/<school>/...). Writes
// take the school and the document id from the record. Every failure is a ServerFailure with the error's
// text; a list with one unreadable document fails whole.
class InventoryRepository {
public:
    virtual ~InventoryRepository() = default;

    virtual FailureOr<std::vector<InventoryItem>> getInventoryItems(const QString& schoolId) const = 0;
    // Up to `limit` items in document-id order after the item `afterId` (from the first without one); none
    // when that item is gone.
    virtual FailureOr<std::optional<std::vector<InventoryItem>>>
    getInventoryItemsPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) const = 0;
    // Sets the whole document, creating it or replacing its content.
    virtual FailureOr<void> addInventoryItem(const InventoryItem& item) const = 0;
    // Every field of the item, `currentStock` too; fails when the document does not exist.
    virtual FailureOr<void> updateInventoryItem(const InventoryItem& item) const = 0;
    // Deleting a missing item succeeds.
    virtual FailureOr<void> deleteInventoryItem(const QString& schoolId, const QString& itemId) const = 0;

    virtual FailureOr<std::vector<InventoryCategory>> getCategories(const QString& schoolId) const = 0;
    virtual FailureOr<void> addCategory(const InventoryCategory& category) const = 0;
    virtual FailureOr<void> updateCategory(const InventoryCategory& category) const = 0;
    virtual FailureOr<void> deleteCategory(const QString& schoolId, const QString& categoryId) const = 0;

    virtual FailureOr<std::vector<InventoryVendor>> getVendors(const QString& schoolId) const = 0;
    virtual FailureOr<void> addVendor(const InventoryVendor& vendor) const = 0;
    virtual FailureOr<void> updateVendor(const InventoryVendor& vendor) const = 0;
    virtual FailureOr<void> deleteVendor(const QString& schoolId, const QString& vendorId) const = 0;

    virtual FailureOr<std::vector<InventoryTransaction>> getInventoryTransactions(const QString& schoolId) const = 0;
    // As `getInventoryItemsPage`, for the movements.
    virtual FailureOr<std::optional<std::vector<InventoryTransaction>>>
    getInventoryTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                 qint64 limit) const = 0;
    // The movement and its item's stock change in one atomic write; the stock moves by a server-side
    // increment ("IN" and "RETURN" add, "OUT" takes away, any other type moves nothing), so movements of
    // several desks add up. The item must exist, whatever the type.
    virtual FailureOr<void> addInventoryTransaction(const InventoryTransaction& transaction) const = 0;

    virtual FailureOr<std::vector<PurchaseEntry>> getPurchaseEntries(const QString& schoolId) const = 0;
    // The purchase document only: its lines move no stock here.
    virtual FailureOr<void> addPurchaseEntry(const PurchaseEntry& entry) const = 0;
    // A purchase received whole: its document and, for each movement, the movement and its stock
    // increment as `addInventoryTransaction`, in one atomic write (nothing stored when any of it fails).
    // At most `receiptMovementsPerWrite` movements fit in one write.
    virtual FailureOr<void> receivePurchase(const PurchaseEntry& entry,
                                            const std::vector<InventoryTransaction>& movements) const = 0;

    // A batch holds at most 500 writes: the purchase and two for each movement.
    static constexpr std::size_t receiptMovementsPerWrite = 249;
};

} // namespace morvik
