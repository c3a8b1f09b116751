/*
 * Loads the inventory lists of the working school and carries out their writes. The record lists
 * share one template: build() reads the list, and change() checks the permission, shows the
 * loading state, runs the write it is given and reads the list again. The public methods supply
 * only that write and two flags for the case without a school. Writes that also affect other lists
 * invalidate those providers. Units and warehouses work directly on the document database instead
 * and read again only after a successful write.
 */
#include "app/features/inventory/presentation/inventory_list_providers.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/register_access.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/inventory/presentation/inventory_providers.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"

#include <algorithm>

namespace morvik {

namespace {

// Uses read and not watch, since it is asked at the moment of a write and must not tie a list to
// changes of the user.
FailureOr<void> inventoryMayWrite(Ref& ref) {
    return requirePermission(ref.read(signedInUserProvider), AppPermission::inventoryManage);
}

// A record as it is stored: a new one (empty id) under a new automatic id.
template <class Record> Record inventoryWithId(Record record) {
    if (record.id.isEmpty()) record.id = DocumentDatabase::newAutomaticId();
    return record;
}

// Falls back to the system clock when the provider holds none.
PreciseDateTime inventoryNow(Ref& ref) {
    const Clock* clock = ref.read(clockProvider);
    return PreciseDateTime((clock ? *clock : Clock::system()).now());
}

} // namespace

// The watches make the list build again when the working school or the repository changes. A
// missing school is an ordinary state and gives an empty list, while a missing repository gives a
// failure.
template <class Record>
typename InventoryRecordListNotifier<Record>::List InventoryRecordListNotifier<Record>::build(Ref& ref) {
    const std::optional<QString> school = ref.watch(inventorySchoolIdProvider);
    if (!school) return List::data({});
    const std::shared_ptr<InventoryRepository> repository = ref.watch(inventoryRepositoryProvider);
    if (!repository) return List::error(documentDatabaseUnavailable());
    return readList(repository, *school);
}

template <class Record>
typename InventoryRecordListNotifier<Record>::List
InventoryRecordListNotifier<Record>::readList(const std::shared_ptr<InventoryRepository>& repository,
                                              const QString& schoolId) {
    // The two constructors set either read_ or readPage_, and the other stays null. Without a page
    // function the whole list is read at once, and the result, good or failed, is the state.
    if (!readPage_) return List::fromResult(((*repository).*read_)(schoolId));
    // The later pages are read after this call has returned, so the function captures the
    // repository's shared pointer and the school id by value. The second function puts later
    // states into this notifier.
    return steps_.start(
        [repository, schoolId, readPage = readPage_](const std::optional<QString>& after) {
            return ((*repository).*readPage)(schoolId, after, ListPageSteps<Record>::pageSize);
        },
        [this](List state) { this->setState(std::move(state)); });
}

// The write runs before this method returns, so callers may capture their arguments by reference.
// The result is the write's alone; a failure of the reading that follows shows only in the state.
template <class Record>
template <class Write>
FailureOr<void> InventoryRecordListNotifier<Record>::change(Write write, bool needsSchool, bool emptyWithoutSchool) {
    Ref& ref = this->ref();
    // Returns before the state is touched, so a refused user keeps the list on display.
    if (auto allowed = inventoryMayWrite(ref); !allowed) return allowed;
    const std::shared_ptr<InventoryRepository> repository = ref.read(inventoryRepositoryProvider);
    if (!repository) {
        this->setState(List::error(documentDatabaseUnavailable()));
        return documentDatabaseUnavailable();
    }
    this->setState(List::loading());
    const std::optional<QString> school = ref.read(inventorySchoolIdProvider);
    // Stands as the result when the write is skipped. For example, deleteItem() without a school
    // returns this failure and leaves an empty list, while the category remove() returns it and
    // leaves the failure as the state.
    FailureOr<void> written = noSchoolInEffect();
    // Saves pass needsSchool as false because the record carries its own schoolId; their writes
    // ignore the school argument, which is then empty.
    if (school || !needsSchool) written = write(*repository, school.value_or(QString()));
    // Read a second time because the school may have changed during the write; the list shown has
    // to be that of the school now in effect.
    const std::optional<QString> reloadSchool = ref.read(inventorySchoolIdProvider);
    if (!reloadSchool) {
        this->setState(emptyWithoutSchool ? List::data({}) : List::error(noSchoolInEffect()));
        return written;
    }
    this->setState(readList(repository, *reloadSchool));
    return written;
}

namespace {

// A save of categories, vendors and items: add when new, else update.
template <class Record>
FailureOr<void> inventorySaved(InventoryRepository& repository, const Record& record,
                               FailureOr<void> (InventoryRepository::*add)(const Record&) const,
                               FailureOr<void> (InventoryRepository::*update)(const Record&) const) {
    if (record.id.isEmpty()) return (repository.*add)(inventoryWithId(record));
    return (repository.*update)(record);
}

} // namespace

FailureOr<void> InventoryItemsNotifier::saveItem(const InventoryItem& item) {
    return change(
        [&item](InventoryRepository& repository, const QString&) {
            return inventorySaved(repository, item, &InventoryRepository::addInventoryItem,
                                  &InventoryRepository::updateInventoryItem);
        },
        false, true);
}

FailureOr<void> InventoryItemsNotifier::deleteItem(const QString& itemId) {
    return change([&itemId](InventoryRepository& repository,
                            const QString& school) { return repository.deleteInventoryItem(school, itemId); },
                  true, true);
}

// The movement changes an item's stock, so the item list is invalidated as well, whatever the
// result. The transaction list needs no such call, because change() reads it again.
FailureOr<void> InventoryTransactionsNotifier::addTransaction(const InventoryTransaction& transaction) {
    return change(
        [this, &transaction](InventoryRepository& repository, const QString&) {
            FailureOr<void> written = repository.addInventoryTransaction(inventoryWithId(transaction));
            ref().container().invalidate(inventoryItemsProvider);
            return written;
        },
        false, true);
}

FailureOr<void> InventoryCategoriesNotifier::save(const InventoryCategory& category) {
    return change(
        [&category](InventoryRepository& repository, const QString&) {
            return inventorySaved(repository, category, &InventoryRepository::addCategory,
                                  &InventoryRepository::updateCategory);
        },
        false, false);
}

FailureOr<void> InventoryCategoriesNotifier::remove(const QString& categoryId) {
    return change([&categoryId](InventoryRepository& repository,
                                const QString& school) { return repository.deleteCategory(school, categoryId); },
                  true, false);
}

FailureOr<void> InventoryVendorsNotifier::save(const InventoryVendor& vendor) {
    return change(
        [&vendor](InventoryRepository& repository, const QString&) {
            return inventorySaved(repository, vendor, &InventoryRepository::addVendor,
                                  &InventoryRepository::updateVendor);
        },
        false, false);
}

FailureOr<void> InventoryVendorsNotifier::remove(const QString& vendorId) {
    return change([&vendorId](InventoryRepository& repository,
                              const QString& school) { return repository.deleteVendor(school, vendorId); },
                  true, false);
}

// Turns each purchase line into one stock movement and hands all of them to the repository
// together with the purchase. A purchase of three lines gives three movements with ids of their
// own but the same school, vendor and invoice number; one without lines is passed on with no
// movements.
FailureOr<void> PurchaseEntriesNotifier::save(const PurchaseEntry& entry) {
    return change(
        [this, &entry](InventoryRepository& repository, const QString&) {
            const PurchaseEntry stored = inventoryWithId(entry);
            // Taken once before the loop, so the movements of one purchase share the same creation
            // time. Their transaction date is the purchase date, which may be another day.
            const PreciseDateTime madeAt = inventoryNow(ref());
            std::vector<InventoryTransaction> movements;
            movements.reserve(stored.items.size());
            for (const PurchaseItem& line : stored.items) {
                InventoryTransaction movement;
                movement.id = DocumentDatabase::newAutomaticId();
                movement.schoolId = stored.schoolId;
                movement.itemId = line.itemId;
                movement.itemName = line.itemName;
                movement.transactionType = QStringLiteral("IN");
                movement.quantity = line.quantity;
                movement.transactionDate = stored.purchaseDate;
                movement.associatedParty = stored.vendorId;
                movement.referenceNumber = stored.invoiceNumber;
                movement.remarks = QStringLiteral("Purchase entry");
                movement.createdAt = madeAt;
                movements.push_back(std::move(movement));
            }
            FailureOr<void> written = repository.receivePurchase(stored, movements);
            // Both lists depend on what was just written, and change() reads only the purchase
            // list again. They are invalidated after the write so that a new read can see its
            // outcome.
            ref().container().invalidate(inventoryItemsProvider);
            ref().container().invalidate(inventoryTransactionsProvider);
            return written;
        },
        false, false);
}

// The template's members are defined in this file and the header declares these instantiations
// extern, so a new record type needs a line in both places or linking fails. change() is a
// template of its own, not covered by these lines, and can be called only from within this file.
template class InventoryRecordListNotifier<InventoryItem>;
template class InventoryRecordListNotifier<InventoryTransaction>;
template class InventoryRecordListNotifier<InventoryCategory>;
template class InventoryRecordListNotifier<InventoryVendor>;
template class InventoryRecordListNotifier<PurchaseEntry>;

const NotifierProvider<InventoryItemsNotifier> inventoryItemsProvider =
    NotifierProvider<InventoryItemsNotifier>::autoDispose("inventoryItemsProvider");
const NotifierProvider<InventoryTransactionsNotifier> inventoryTransactionsProvider =
    NotifierProvider<InventoryTransactionsNotifier>::autoDispose("inventoryTransactionsProvider");
const NotifierProvider<InventoryCategoriesNotifier> inventoryCategoriesProvider =
    NotifierProvider<InventoryCategoriesNotifier>::autoDispose("inventoryCategoriesProvider");
const NotifierProvider<InventoryVendorsNotifier> inventoryVendorsProvider =
    NotifierProvider<InventoryVendorsNotifier>::autoDispose("inventoryVendorsProvider");
const NotifierProvider<PurchaseEntriesNotifier> purchaseEntriesProvider =
    NotifierProvider<PurchaseEntriesNotifier>::autoDispose("purchaseEntriesProvider");

namespace {

// The kinds in use; no other collection of the school is reached through a named list.
const QStringList inventoryNamedListKinds{QStringLiteral("units"), QStringLiteral("warehouses")};

// Gives the sorting key and leaves the entry unchanged. A name that is missing or not text counts
// as "null", so such an entry falls between "Box" and "Pieces".
QString inventoryNameKey(const DocumentMap& entry) {
    const DocumentValue* name = entry.find(QStringLiteral("name"));
    return (name && name->isText() ? name->toText() : QStringLiteral("null")).toLower();
}

} // namespace

// Checks the kind before the database is touched, as the kind becomes part of the collection's
// name: "units" leads to "inventory_units" under the school's document.
FailureOr<CollectionReference> InventoryNamedListNotifier::entries(const QString& schoolId) const {
    if (!inventoryNamedListKinds.contains(kind_))
        return ServerFailure(QStringLiteral("Unknown inventory list: %1").arg(kind_));
    const std::shared_ptr<DocumentDatabase> documents = ref().read(documentDatabaseProvider);
    if (!documents) return documentDatabaseUnavailable();
    return documents->collection(collections::schools).doc(schoolId).collection(QStringLiteral("inventory_") + kind_);
}

InventoryNamedListNotifier::List InventoryNamedListNotifier::build(Ref& ref) {
    const std::optional<QString> school = ref.watch(inventorySchoolIdProvider);
    if (!school) return List::data({});
    // entries() only reads the database provider; this watch is what makes the list build again
    // when the database changes.
    if (!ref.watch(documentDatabaseProvider)) return List::error(documentDatabaseUnavailable());
    const FailureOr<CollectionReference> collection = entries(*school);
    if (!collection) return List::error(collection.failure());
    const auto snapshot = collection->get();
    if (!snapshot) return List::error(failureOf(snapshot.error()));
    // The key is kept beside its entry so that it is worked out once and not at each comparison.
    // The stable sort leaves entries with equal keys, such as "Box" and "box", in the order they
    // were read.
    std::vector<std::pair<QString, DocumentMap>> keyed;
    keyed.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        DocumentMap entry = document.data();
        // The stored data does not have to contain the id, yet remove() needs exactly this
        // document id to find the entry.
        entry.set(QStringLiteral("id"), document.id());
        // std::move only casts here; the entry is moved inside emplace_back, after the key has
        // been made from it.
        keyed.emplace_back(inventoryNameKey(entry), std::move(entry));
    }
    // QString orders by UTF-16 code units.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<DocumentMap> sorted;
    sorted.reserve(keyed.size());
    for (auto& [key, entry] : keyed)
        sorted.push_back(std::move(entry));
    return List::data(std::move(sorted));
}

// Common first step of add() and remove(): the permission is checked before the school, so a user
// without it gets that refusal even when no school is in effect.
FailureOr<QString> InventoryNamedListNotifier::writableSchool() const {
    if (auto allowed = inventoryMayWrite(ref()); !allowed) return allowed.failure();
    const std::optional<QString> school = ref().read(inventorySchoolIdProvider);
    if (!school) return noSchoolInEffect();
    return *school;
}

// Permission and school come before the name, so a blank name counts as success only for a user
// who may write. "  Box " is stored as "Box", and a missing description as an empty text.
FailureOr<void> InventoryNamedListNotifier::add(const QString& name, const std::optional<QString>& description) {
    const FailureOr<QString> school = writableSchool();
    if (!school) return school.failure();
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return {};
    const FailureOr<CollectionReference> collection = entries(*school);
    if (!collection) return collection.failure();
    const auto written =
        collection->doc(DocumentDatabase::newAutomaticId())
            .set(DocumentMap{{QStringLiteral("name"), trimmed},
                             {QStringLiteral("description"), description.value_or(QString()).trimmed()},
                             {QStringLiteral("createdAt"), FieldValue::serverTimestamp()}});
    if (!written) return failureOf(written.error());
    // Reached only after a successful write; on an error the list stays as it was, without a
    // loading state.
    ref().invalidateSelf();
    return {};
}

// Takes the document id that build() puts under "id", not the entry's name.
FailureOr<void> InventoryNamedListNotifier::remove(const QString& entryId) {
    const FailureOr<QString> school = writableSchool();
    if (!school) return school.failure();
    const FailureOr<CollectionReference> collection = entries(*school);
    if (!collection) return collection.failure();
    if (const auto removed = collection->doc(entryId).remove(); !removed) return failureOf(removed.error());
    ref().invalidateSelf();
    return {};
}

// Each kind has its own notifier and so its own list: a change to "units" does not read
// "warehouses" again.
const ProviderFamily<NotifierKind<InventoryNamedListNotifier>, QString> inventoryNamedListProvider =
    NotifierProvider<InventoryNamedListNotifier>::autoDisposeFamily<QString>(
        [](const QString& kind) { return std::make_unique<InventoryNamedListNotifier>(kind); },
        "inventoryNamedListProvider");

} // namespace morvik
