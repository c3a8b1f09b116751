#pragma once

#include "app/features/inventory/domain/inventory_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The inventory store on the document database alone: no local copy and no sync queue.
class InventoryRepositoryImpl final : public InventoryRepository {
public:
    explicit InventoryRepositoryImpl(DocumentDatabase database) : database_(std::move(database)) {}

    FailureOr<std::vector<InventoryItem>> getInventoryItems(const QString& schoolId) const override;
    FailureOr<std::optional<std::vector<InventoryItem>>>
    getInventoryItemsPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) const override;
    FailureOr<void> addInventoryItem(const InventoryItem& item) const override;
    FailureOr<void> updateInventoryItem(const InventoryItem& item) const override;
    FailureOr<void> deleteInventoryItem(const QString& schoolId, const QString& itemId) const override;

    FailureOr<std::vector<InventoryCategory>> getCategories(const QString& schoolId) const override;
    FailureOr<void> addCategory(const InventoryCategory& category) const override;
    FailureOr<void> updateCategory(const InventoryCategory& category) const override;
    FailureOr<void> deleteCategory(const QString& schoolId, const QString& categoryId) const override;

    FailureOr<std::vector<InventoryVendor>> getVendors(const QString& schoolId) const override;
    FailureOr<void> addVendor(const InventoryVendor& vendor) const override;
    FailureOr<void> updateVendor(const InventoryVendor& vendor) const override;
    FailureOr<void> deleteVendor(const QString& schoolId, const QString& vendorId) const override;

    FailureOr<std::vector<InventoryTransaction>> getInventoryTransactions(const QString& schoolId) const override;
    FailureOr<std::optional<std::vector<InventoryTransaction>>>
    getInventoryTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                 qint64 limit) const override;
    FailureOr<void> addInventoryTransaction(const InventoryTransaction& transaction) const override;

    FailureOr<std::vector<PurchaseEntry>> getPurchaseEntries(const QString& schoolId) const override;
    FailureOr<void> addPurchaseEntry(const PurchaseEntry& entry) const override;
    FailureOr<void> receivePurchase(const PurchaseEntry& entry,
                                    const std::vector<InventoryTransaction>& movements) const override;

private:
    CollectionReference schoolCollection(const QString& schoolId, const QString& collection) const;
    void addMovement(WriteBatch& batch, const InventoryTransaction& transaction) const;

    DocumentDatabase database_;
};

} // namespace morvik
