#include "app/features/inventory/data/inventory_repository_impl.h"

#include "app/core/registers/checked_transaction.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

// A whole collection as records, in document-id order. One record that cannot be read fails the list.
template <class Record>
FailureOr<std::vector<Record>> inventoryRecordsOf(const Query& query,
                                                  FailureOr<Record> (*fromDocument)(const DocumentSnapshot&)) {
    const PlatformResult<QuerySnapshot> snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        FailureOr<Record> record = fromDocument(document);
        if (!record) return ServerFailure(record.failure().message);
        records.push_back(std::move(*record));
    }
    return records;
}

// A page of a collection in document-id order after the document `afterId`; none when it is gone.
template <class Record>
FailureOr<std::optional<std::vector<Record>>>
inventoryPageOf(const CollectionReference& collection, const std::optional<QString>& afterId, qint64 limit,
                FailureOr<Record> (*fromDocument)(const DocumentSnapshot&)) {
    Query query = collection.orderByDocumentId().limit(limit);
    if (afterId) {
        const auto after = collection.doc(*afterId).get();
        if (!after) return failureOf(after.error());
        if (!after->exists()) return std::optional<std::vector<Record>>();
        query = query.startAfter(*after);
    }
    FailureOr<std::vector<Record>> page = inventoryRecordsOf<Record>(query, fromDocument);
    if (!page) return page.failure();
    return std::optional<std::vector<Record>>(std::move(*page));
}

FailureOr<void> inventoryWritten(const PlatformResult<void>& written) {
    return asFailureOr(written);
}

// The stock change of a movement type, exactly as written: other types and other cases move nothing.
qint64 stockDeltaOf(const InventoryTransaction& transaction) {
    if (transaction.transactionType == QLatin1String("IN") || transaction.transactionType == QLatin1String("RETURN"))
        return transaction.quantity;
    if (transaction.transactionType == QLatin1String("OUT")) return -transaction.quantity;
    return 0;
}

} // namespace

CollectionReference InventoryRepositoryImpl::schoolCollection(const QString& schoolId,
                                                              const QString& collection) const {
    return database_.collection(collections::schools).doc(schoolId).collection(collection);
}

FailureOr<std::vector<InventoryItem>> InventoryRepositoryImpl::getInventoryItems(const QString& schoolId) const {
    return inventoryRecordsOf<InventoryItem>(schoolCollection(schoolId, collections::inventoryItems),
                                             inventoryItemFromDocument);
}

FailureOr<std::optional<std::vector<InventoryItem>>>
InventoryRepositoryImpl::getInventoryItemsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                               qint64 limit) const {
    return inventoryPageOf<InventoryItem>(schoolCollection(schoolId, collections::inventoryItems), afterId, limit,
                                          inventoryItemFromDocument);
}

FailureOr<void> InventoryRepositoryImpl::addInventoryItem(const InventoryItem& item) const {
    return inventoryWritten(schoolCollection(item.schoolId, collections::inventoryItems)
                                .doc(item.id)
                                .set(documentMapFromJson(inventoryItemToJson(item))));
}

FailureOr<void> InventoryRepositoryImpl::updateInventoryItem(const InventoryItem& item) const {
    return inventoryWritten(schoolCollection(item.schoolId, collections::inventoryItems)
                                .doc(item.id)
                                .update(documentMapFromJson(inventoryItemToJson(item))));
}

FailureOr<void> InventoryRepositoryImpl::deleteInventoryItem(const QString& schoolId, const QString& itemId) const {
    return inventoryWritten(schoolCollection(schoolId, collections::inventoryItems).doc(itemId).remove());
}

FailureOr<std::vector<InventoryCategory>> InventoryRepositoryImpl::getCategories(const QString& schoolId) const {
    return inventoryRecordsOf<InventoryCategory>(schoolCollection(schoolId, collections::inventoryCategories),
                                                 inventoryCategoryFromDocument);
}

FailureOr<void> InventoryRepositoryImpl::addCategory(const InventoryCategory& category) const {
    return inventoryWritten(schoolCollection(category.schoolId, collections::inventoryCategories)
                                .doc(category.id)
                                .set(documentMapFromJson(inventoryCategoryToJson(category))));
}

FailureOr<void> InventoryRepositoryImpl::updateCategory(const InventoryCategory& category) const {
    return inventoryWritten(schoolCollection(category.schoolId, collections::inventoryCategories)
                                .doc(category.id)
                                .update(documentMapFromJson(inventoryCategoryToJson(category))));
}

FailureOr<void> InventoryRepositoryImpl::deleteCategory(const QString& schoolId, const QString& categoryId) const {
    return inventoryWritten(schoolCollection(schoolId, collections::inventoryCategories).doc(categoryId).remove());
}

FailureOr<std::vector<InventoryVendor>> InventoryRepositoryImpl::getVendors(const QString& schoolId) const {
    return inventoryRecordsOf<InventoryVendor>(schoolCollection(schoolId, collections::inventoryVendors),
                                               inventoryVendorFromDocument);
}

FailureOr<void> InventoryRepositoryImpl::addVendor(const InventoryVendor& vendor) const {
    return inventoryWritten(schoolCollection(vendor.schoolId, collections::inventoryVendors)
                                .doc(vendor.id)
                                .set(documentMapFromJson(inventoryVendorToJson(vendor))));
}

FailureOr<void> InventoryRepositoryImpl::updateVendor(const InventoryVendor& vendor) const {
    return inventoryWritten(schoolCollection(vendor.schoolId, collections::inventoryVendors)
                                .doc(vendor.id)
                                .update(documentMapFromJson(inventoryVendorToJson(vendor))));
}

FailureOr<void> InventoryRepositoryImpl::deleteVendor(const QString& schoolId, const QString& vendorId) const {
    return inventoryWritten(schoolCollection(schoolId, collections::inventoryVendors).doc(vendorId).remove());
}

FailureOr<std::vector<InventoryTransaction>>
InventoryRepositoryImpl::getInventoryTransactions(const QString& schoolId) const {
    return inventoryRecordsOf<InventoryTransaction>(schoolCollection(schoolId, collections::inventoryTransactions),
                                                    inventoryTransactionFromDocument);
}

FailureOr<std::optional<std::vector<InventoryTransaction>>>
InventoryRepositoryImpl::getInventoryTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                                      qint64 limit) const {
    return inventoryPageOf<InventoryTransaction>(schoolCollection(schoolId, collections::inventoryTransactions),
                                                 afterId, limit, inventoryTransactionFromDocument);
}

void InventoryRepositoryImpl::addMovement(WriteBatch& batch, const InventoryTransaction& transaction) const {
    batch.set(schoolCollection(transaction.schoolId, collections::inventoryTransactions).doc(transaction.id),
              documentMapFromJson(inventoryTransactionToJson(transaction)));
    // Also with nothing to add: the item must exist for the movement to be stored.
    batch.update(schoolCollection(transaction.schoolId, collections::inventoryItems).doc(transaction.itemId),
                 {{QStringLiteral("currentStock"), FieldValue::increment(stockDeltaOf(transaction))}});
}

FailureOr<void> InventoryRepositoryImpl::addInventoryTransaction(const InventoryTransaction& transaction) const {
    const DocumentReference item =
        schoolCollection(transaction.schoolId, collections::inventoryItems).doc(transaction.itemId);
    const qint64 delta = stockDeltaOf(transaction);
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // The stock as this commit finds it: another desk's issue of a moment ago counts.
        auto stored = checked.get(item);
        if (!stored) return stored.error();
        if (!stored->exists()) return checked.refuse(ServerFailure(QStringLiteral("Inventory item not found")));
        auto read = inventoryItemFromDocument(*stored);
        if (!read) return checked.refuse(ServerFailure(read.failure().message));
        if (read->currentStock + delta < 0)
            return checked.refuse(ServerFailure(QStringLiteral("Only %1 in stock").arg(read->currentStock)));
        checked.writes().set(
            schoolCollection(transaction.schoolId, collections::inventoryTransactions).doc(transaction.id),
            documentMapFromJson(inventoryTransactionToJson(transaction)));
        checked.writes().update(item, {{QStringLiteral("currentStock"), read->currentStock + delta}});
        return {};
    });
}

FailureOr<std::vector<PurchaseEntry>> InventoryRepositoryImpl::getPurchaseEntries(const QString& schoolId) const {
    return inventoryRecordsOf<PurchaseEntry>(schoolCollection(schoolId, collections::purchaseEntries),
                                             purchaseEntryFromDocument);
}

FailureOr<void> InventoryRepositoryImpl::addPurchaseEntry(const PurchaseEntry& entry) const {
    return inventoryWritten(schoolCollection(entry.schoolId, collections::purchaseEntries)
                                .doc(entry.id)
                                .set(documentMapFromJson(purchaseEntryToJson(entry))));
}

FailureOr<void> InventoryRepositoryImpl::receivePurchase(const PurchaseEntry& entry,
                                                         const std::vector<InventoryTransaction>& movements) const {
    if (movements.size() > receiptMovementsPerWrite)
        return ServerFailure(QStringLiteral("A purchase can be received with at most %1 lines")
                                 .arg(static_cast<qint64>(receiptMovementsPerWrite)));
    WriteBatch batch = database_.batch();
    batch.set(schoolCollection(entry.schoolId, collections::purchaseEntries).doc(entry.id),
              documentMapFromJson(purchaseEntryToJson(entry)));
    for (const InventoryTransaction& movement : movements)
        addMovement(batch, movement);
    return inventoryWritten(batch.commit());
}

} // namespace morvik
