/*
 * Keeps a school's inventory in the document database through five registers that share one set of
 * rules and differ in record type, collection and messages. The plain calls make a register for
 * the school at hand and pass on its answer. Stock moves in two ways: addInventoryTransaction
 * reads the item inside a transaction and refuses to go below zero, while receivePurchase puts a
 * purchase and its movements into one batch that raises the stock without reading it. Both write
 * to the collections directly, so they first ask whether the school is in reach.
 */
#include "app/features/inventory/data/inventory_repository_impl.h"

#include "app/core/registers/checked_transaction.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "morvik/platform/collection_names.h"

#include <algorithm>

namespace morvik {

namespace {

// A stored inventory document as its record; one that does not read fails as a server failure.
template <class Record, FailureOr<Record> (*read)(const DocumentSnapshot&)>
FailureOr<Record> inventoryRecordOf(const DocumentSnapshot& document) {
    FailureOr<Record> record = read(document);
    if (!record) return ServerFailure(record.failure().message);
    return record;
}

// The rules the five registers share: kept under the school's document and read whole in document id
// order; a record written whole (or changed field by field) under its id with its own school, which must
// be the school in effect; no stored times of the register's own; who writes left to the access rules.
template <class Record, FailureOr<Record> (*read)(const DocumentSnapshot&), DocumentJson (*toJson)(const Record&)>
CloudRegisterForm<Record> inventoryForm(const QString& collection, const QString& notFound) {
    CloudRegisterRules rules;
    rules.collection = collection;
    // addInventoryTransaction gives this same failure for a movement whose item does not exist.
    rules.notFound = ServerFailure(notFound);
    rules.checksWriters = false;
    rules.place = CollectionPlace::underSchoolDocument;
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    rules.stampsTimes = false;
    return {.rules = std::move(rules),
            .fromDocument = inventoryRecordOf<Record, read>,
            .toDocument = documentOfJsonForm<Record, toJson>,
            .schoolOfRecord = &Record::schoolId};
}

// Drops the record that a register's update hands back, since the repository's update calls report
// only success or failure.
template <class Record> FailureOr<void> inventoryWritten(const FailureOr<Record>& written) {
    if (!written) return written.failure();
    return {};
}

// The stock change of a movement type, exactly as written: other types and other cases move nothing.
qint64 stockDeltaOf(const InventoryTransaction& transaction) {
    // With a quantity of 5, "IN" and "RETURN" give 5, "OUT" gives -5, and "out" or an unknown type
    // gives 0.
    if (transaction.transactionType == QLatin1String("IN") || transaction.transactionType == QLatin1String("RETURN"))
        return transaction.quantity;
    if (transaction.transactionType == QLatin1String("OUT")) return -transaction.quantity;
    return 0;
}

} // namespace

// The forms are built once and hold no school; the school comes with each call, through
// registerOf.
InventoryRepositoryImpl::InventoryRepositoryImpl(DocumentDatabase database, RegisterAccessSources access)
    : database_(std::move(database)), access_(std::move(access)),
      items_(inventoryForm<InventoryItem, inventoryItemFromDocument, inventoryItemToJson>(
          collections::inventoryItems, QStringLiteral("Inventory item not found"))),
      categories_(inventoryForm<InventoryCategory, inventoryCategoryFromDocument, inventoryCategoryToJson>(
          collections::inventoryCategories, QStringLiteral("Inventory category not found"))),
      vendors_(inventoryForm<InventoryVendor, inventoryVendorFromDocument, inventoryVendorToJson>(
          collections::inventoryVendors, QStringLiteral("Vendor not found"))),
      movements_(inventoryForm<InventoryTransaction, inventoryTransactionFromDocument, inventoryTransactionToJson>(
          collections::inventoryTransactions, QStringLiteral("Inventory transaction not found"))),
      purchases_(inventoryForm<PurchaseEntry, purchaseEntryFromDocument, purchaseEntryToJson>(
          collections::purchaseEntries, QStringLiteral("Purchase entry not found"))) {}

// A new register for each call, bound to that call's school, so the repository keeps no current
// school between calls.
template <class Record>
CloudRegister<Record> InventoryRepositoryImpl::registerOf(const CloudRegisterForm<Record>& form,
                                                          const QString& schoolId) const {
    return CloudRegister<Record>(database_, access_, form, schoolId);
}

FailureOr<std::vector<InventoryItem>> InventoryRepositoryImpl::getInventoryItems(const QString& schoolId) const {
    return registerOf(items_, schoolId).list();
}

FailureOr<std::optional<std::vector<InventoryItem>>>
InventoryRepositoryImpl::getInventoryItemsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                               qint64 limit) const {
    // The limit is raised to zero before the cast: a negative one, such as -1, would otherwise
    // turn into a huge unsigned page size.
    return registerOf(items_, schoolId).pageAfter(afterId, std::size_t(std::max<qint64>(limit, 0)));
}

FailureOr<void> InventoryRepositoryImpl::addInventoryItem(const InventoryItem& item) const {
    // The item is written whole under the id it carries, so the caller must have chosen the id
    // beforehand; the school is taken from the item too.
    return registerOf(items_, item.schoolId).replace(item);
}

FailureOr<void> InventoryRepositoryImpl::updateInventoryItem(const InventoryItem& item) const {
    return inventoryWritten(registerOf(items_, item.schoolId).update(item));
}

FailureOr<void> InventoryRepositoryImpl::deleteInventoryItem(const QString& schoolId, const QString& itemId) const {
    // With no record at hand the school has to be passed in. Only the items register is called;
    // movements stored for the item are not touched here.
    return registerOf(items_, schoolId).remove(itemId);
}

FailureOr<std::vector<InventoryCategory>> InventoryRepositoryImpl::getCategories(const QString& schoolId) const {
    return registerOf(categories_, schoolId).list();
}

FailureOr<void> InventoryRepositoryImpl::addCategory(const InventoryCategory& category) const {
    return registerOf(categories_, category.schoolId).replace(category);
}

FailureOr<void> InventoryRepositoryImpl::updateCategory(const InventoryCategory& category) const {
    return inventoryWritten(registerOf(categories_, category.schoolId).update(category));
}

FailureOr<void> InventoryRepositoryImpl::deleteCategory(const QString& schoolId, const QString& categoryId) const {
    // Items name their category in a text of their own, which this call leaves as it is.
    return registerOf(categories_, schoolId).remove(categoryId);
}

FailureOr<std::vector<InventoryVendor>> InventoryRepositoryImpl::getVendors(const QString& schoolId) const {
    return registerOf(vendors_, schoolId).list();
}

FailureOr<void> InventoryRepositoryImpl::addVendor(const InventoryVendor& vendor) const {
    return registerOf(vendors_, vendor.schoolId).replace(vendor);
}

FailureOr<void> InventoryRepositoryImpl::updateVendor(const InventoryVendor& vendor) const {
    return inventoryWritten(registerOf(vendors_, vendor.schoolId).update(vendor));
}

FailureOr<void> InventoryRepositoryImpl::deleteVendor(const QString& schoolId, const QString& vendorId) const {
    return registerOf(vendors_, schoolId).remove(vendorId);
}

FailureOr<std::vector<InventoryTransaction>>
InventoryRepositoryImpl::getInventoryTransactions(const QString& schoolId) const {
    return registerOf(movements_, schoolId).list();
}

FailureOr<std::optional<std::vector<InventoryTransaction>>>
InventoryRepositoryImpl::getInventoryTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                                      qint64 limit) const {
    // The same lower bound as for the items' pages, for the same cast.
    return registerOf(movements_, schoolId).pageAfter(afterId, std::size_t(std::max<qint64>(limit, 0)));
}

// Queues the movement and its stock change in the caller's batch; nothing is stored until the
// caller commits. The stock is not read, so there is no check against going below zero here,
// unlike in addInventoryTransaction.
FailureOr<void> InventoryRepositoryImpl::addMovement(WriteBatch& batch, const InventoryTransaction& transaction) const {
    const CloudRegister<InventoryItem> items = registerOf(items_, transaction.schoolId);
    if (auto inReach = items.documents().schoolInReach(); !inReach) return inReach;
    // The increment is worked out by the database at commit, so two movements of one item in the
    // same batch add up: a stock of 10 with receipts of 5 and 3 ends at 18. A total worked out
    // beforehand for each would overwrite the other.
    batch.set(registerOf(movements_, transaction.schoolId).documents().collection().doc(transaction.id),
              movements_.toDocument(transaction));
    // Also with nothing to add: the item must exist for the movement to be stored.
    batch.update(items.documents().collection().doc(transaction.itemId),
                 {{QStringLiteral("currentStock"), FieldValue::increment(stockDeltaOf(transaction))}});
    return {};
}

// Stores one movement together with the item's new stock, or neither of them.
FailureOr<void> InventoryRepositoryImpl::addInventoryTransaction(const InventoryTransaction& transaction) const {
    const CloudRegister<InventoryItem> items = registerOf(items_, transaction.schoolId);
    if (auto inReach = items.documents().schoolInReach(); !inReach) return inReach;
    const DocumentReference item = items.documents().collection().doc(transaction.itemId);
    const DocumentReference movement =
        registerOf(movements_, transaction.schoolId).documents().collection().doc(transaction.id);
    // Depends on the movement alone, so it is worked out once, outside the transaction's body.
    const qint64 delta = stockDeltaOf(transaction);
    return runCheckedTransaction(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // The stock as this commit finds it: another desk's issue of a moment ago counts.
        auto stored = checked.get(item);
        // A database error is returned as it is; the reasons of this repository go through
        // checked.refuse, as the body's return type carries platform errors and not a Failure.
        if (!stored) return stored.error();
        if (!stored->exists()) return checked.refuse(items_.rules.notFound);
        auto read = items_.fromDocument(*stored);
        if (!read) return checked.refuse(read.failure());
        // With 3 in stock an "OUT" of 5 would leave -2 and is refused with "Only 3 in stock"; an
        // "OUT" of 3 leaves 0 and goes through.
        if (read->currentStock + delta < 0)
            return checked.refuse(ServerFailure(QStringLiteral("Only %1 in stock").arg(read->currentStock)));
        checked.writes().set(movement, movements_.toDocument(transaction));
        // A plain number will do in place of an increment because the stock was read in this same
        // transaction. No other field of the item changes, "updatedAt" included.
        checked.writes().update(item, {{QStringLiteral("currentStock"), read->currentStock + delta}});
        return {};
    });
}

FailureOr<std::vector<PurchaseEntry>> InventoryRepositoryImpl::getPurchaseEntries(const QString& schoolId) const {
    return registerOf(purchases_, schoolId).list();
}

// Stores the purchase alone and moves no stock; receivePurchase does both.
FailureOr<void> InventoryRepositoryImpl::addPurchaseEntry(const PurchaseEntry& entry) const {
    return registerOf(purchases_, entry.schoolId).replace(entry);
}

FailureOr<void> InventoryRepositoryImpl::receivePurchase(const PurchaseEntry& entry,
                                                         const std::vector<InventoryTransaction>& movements) const {
    // Each movement adds two writes to the purchase's one, so 10 lines make 21 writes in the
    // batch; the limit bounds that number and is checked before anything is queued.
    if (movements.size() > receiptMovementsPerWrite)
        return ServerFailure(QStringLiteral("A purchase can be received with at most %1 lines")
                                 .arg(static_cast<qint64>(receiptMovementsPerWrite)));
    const CloudRegister<PurchaseEntry> purchases = registerOf(purchases_, entry.schoolId);
    // Covers the purchase's school; addMovement asks again for the school each movement carries.
    if (auto inReach = purchases.documents().schoolInReach(); !inReach) return inReach;
    WriteBatch batch = database_.batch();
    batch.set(purchases.documents().collection().doc(entry.id), purchases_.toDocument(entry));
    // Returning early leaves the batch uncommitted, so when a third movement is refused, neither
    // the purchase nor the first two are stored.
    for (const InventoryTransaction& movement : movements)
        if (auto added = addMovement(batch, movement); !added) return added;
    // The batch is stored as a whole: one movement for an item that does not exist fails its
    // update and with it the entire receipt.
    return asFailureOr(batch.commit());
}

} // namespace morvik
