#pragma once

#include "app/core/state/list_page_steps.h"
#include "app/core/state/provider_container.h"
#include "app/features/inventory/domain/inventory_records.h"
#include "app/features/inventory/domain/inventory_repository.h"

#include "morvik/platform/document_database.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

// The lists of the working school (`inventorySchoolIdProvider`), read whole from the document database:
// empty without a read while there is no working school, the read's failure when it fails. Every write
// needs "inventoryManage" (refused before anything is written, also signed out) and returns its own
// result; the list is read again after it whatever the write gave, its failure the state's. A new
// record (empty id) gets a 20-character automatic id; its other fields are stored as given. A list read
// by pages (the items and the movements, which a school has thousands of) is read 500 a turn of the event
// loop, loading until it is whole.
template <class Record> class InventoryRecordListNotifier : public Notifier<AsyncValue<std::vector<Record>>> {
public:
    using List = AsyncValue<std::vector<Record>>;
    using Read = FailureOr<std::vector<Record>> (InventoryRepository::*)(const QString& schoolId) const;
    using ReadPage = FailureOr<std::optional<std::vector<Record>>> (InventoryRepository::*)(
        const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) const;

protected:
    explicit InventoryRecordListNotifier(Read read) : read_(read) {}
    explicit InventoryRecordListNotifier(ReadPage readPage) : readPage_(readPage) {}

    List build(Ref& ref) override;
    // Checks the permission, then runs `write` with the repository in the loading state and reads the list
    // again; the write's result. Without a working school a write that `needsSchool` is not made, and
    // the state ends as the empty list (`emptyWithoutSchool`) or the failure.
    template <class Write> FailureOr<void> change(Write write, bool needsSchool, bool emptyWithoutSchool);

private:
    // The list of the school as read now, or loading while its later pages are read.
    List readList(const std::shared_ptr<InventoryRepository>& repository, const QString& schoolId);

    Read read_ = nullptr;
    ReadPage readPage_ = nullptr;
    ListPageSteps<Record> steps_;
};

extern template class InventoryRecordListNotifier<InventoryItem>;
extern template class InventoryRecordListNotifier<InventoryTransaction>;
extern template class InventoryRecordListNotifier<InventoryCategory>;
extern template class InventoryRecordListNotifier<InventoryVendor>;
extern template class InventoryRecordListNotifier<PurchaseEntry>;

class InventoryItemsNotifier final : public InventoryRecordListNotifier<InventoryItem> {
public:
    InventoryItemsNotifier() : InventoryRecordListNotifier(&InventoryRepository::getInventoryItemsPage) {}
    // Added under a new id when its id is empty, else updated.
    FailureOr<void> saveItem(const InventoryItem& item);
    FailureOr<void> deleteItem(const QString& itemId);
};
extern const NotifierProvider<InventoryItemsNotifier> inventoryItemsProvider;

class InventoryTransactionsNotifier final : public InventoryRecordListNotifier<InventoryTransaction> {
public:
    InventoryTransactionsNotifier() : InventoryRecordListNotifier(&InventoryRepository::getInventoryTransactionsPage) {}
    // Stores the movement with its stock change; the item list is read again by whoever watches it.
    FailureOr<void> addTransaction(const InventoryTransaction& transaction);
};
extern const NotifierProvider<InventoryTransactionsNotifier> inventoryTransactionsProvider;

class InventoryCategoriesNotifier final : public InventoryRecordListNotifier<InventoryCategory> {
public:
    InventoryCategoriesNotifier() : InventoryRecordListNotifier(&InventoryRepository::getCategories) {}
    FailureOr<void> save(const InventoryCategory& category);
    FailureOr<void> remove(const QString& categoryId);
};
extern const NotifierProvider<InventoryCategoriesNotifier> inventoryCategoriesProvider;

class InventoryVendorsNotifier final : public InventoryRecordListNotifier<InventoryVendor> {
public:
    InventoryVendorsNotifier() : InventoryRecordListNotifier(&InventoryRepository::getVendors) {}
    FailureOr<void> save(const InventoryVendor& vendor);
    FailureOr<void> remove(const QString& vendorId);
};
extern const NotifierProvider<InventoryVendorsNotifier> inventoryVendorsProvider;

class PurchaseEntriesNotifier final : public InventoryRecordListNotifier<PurchaseEntry> {
public:
    PurchaseEntriesNotifier() : InventoryRecordListNotifier(&InventoryRepository::getPurchaseEntries) {}
    // Receives the purchase whole: its document and one "IN" movement per line ("Purchase entry", the
    // invoice number and the vendor's id) with its stock increment, all stored or none. The item and
    // movement lists are read again by whoever watches them.
    FailureOr<void> save(const PurchaseEntry& entry);
};
extern const NotifierProvider<PurchaseEntriesNotifier> purchaseEntriesProvider;

// A named list of the working school, "units" (`inventory_units`) or "warehouses"
// (`inventory_warehouses`): each entry its document's data with the document id under "id", sorted by
// the lower-cased "name" ("null" when it has none) in UTF-16 order. Another kind is refused.
class InventoryNamedListNotifier final : public Notifier<AsyncValue<std::vector<DocumentMap>>> {
public:
    using List = AsyncValue<std::vector<DocumentMap>>;

    explicit InventoryNamedListNotifier(QString kind) : kind_(std::move(kind)) {}

    // Stores "name" and "description" trimmed and the server's "createdAt" under a new automatic id, then
    // reads the list again; a blank name stores nothing. The store's error comes back, the list unread.
    FailureOr<void> add(const QString& name, const std::optional<QString>& description = std::nullopt);
    FailureOr<void> remove(const QString& entryId);

protected:
    List build(Ref& ref) override;

private:
    FailureOr<CollectionReference> entries(const QString& schoolId) const;
    FailureOr<QString> writableSchool() const;

    QString kind_;
};
extern const ProviderFamily<NotifierKind<InventoryNamedListNotifier>, QString> inventoryNamedListProvider;

} // namespace morvik
