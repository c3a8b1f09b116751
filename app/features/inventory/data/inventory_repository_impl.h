#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/core/session/register_access.h"
#include "app/features/inventory/domain/inventory_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The inventory store on the document database alone (no local copy and no sync queue): the items,
// categories, vendors, movements and purchases, registers of the kit kept under their school's document.
// A call names its school (a record its own): one of another school than the one in effect reaches no
// record by id, so its read, write or delete fails as not found and writes nothing. Who may read and
// write is the access rules' to say.
class InventoryRepositoryImpl final : public InventoryRepository {
public:
    InventoryRepositoryImpl(DocumentDatabase database, RegisterAccessSources access);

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
    // The register of `form` opened on the school `schoolId`.
    template <class Record>
    CloudRegister<Record> registerOf(const CloudRegisterForm<Record>& form, const QString& schoolId) const;
    // Stages a movement and its item's stock increment, after the school check of both registers.
    FailureOr<void> addMovement(WriteBatch& batch, const InventoryTransaction& transaction) const;

    DocumentDatabase database_;
    RegisterAccessSources access_;
    CloudRegisterForm<InventoryItem> items_;
    CloudRegisterForm<InventoryCategory> categories_;
    CloudRegisterForm<InventoryVendor> vendors_;
    CloudRegisterForm<InventoryTransaction> movements_;
    CloudRegisterForm<PurchaseEntry> purchases_;
};

} // namespace morvik
