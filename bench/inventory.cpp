// A school's stores as the inventory dashboard reads them, on the embedded document database: the whole
// `getInventoryItems` of 5,000 items with the low-stock list and the stock summary over them, beside a plain
// query of the same 5,000 documents whose data is read as it comes.
#include "bench/bench_main.h"

#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"
#include "app/features/inventory/domain/inventory_engine.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

const QString storesSchool = QStringLiteral("school-1");
constexpr int schoolItems = 5000;
const PreciseDateTime storesStockedAt(QDateTime(QDate(2026, 6, 1), QTime(9, 0), Qt::LocalTime));

InventoryItem benchItem(int n) {
    InventoryItem item;
    item.id = QStringLiteral("item-%1").arg(n, 5, 10, QLatin1Char('0'));
    item.schoolId = storesSchool;
    item.name = QStringLiteral("Item %1").arg(n);
    item.code = QStringLiteral("IT-%1").arg(n);
    item.barcode = n % 2 ? std::optional<QString>(QStringLiteral("8901%1").arg(n)) : std::nullopt;
    item.category = n % 3 ? QStringLiteral("Stationery") : QStringLiteral("Laboratory");
    item.unit = QStringLiteral("Box");
    item.purchasePrice = 10.25 + n % 50;
    item.sellingPrice = 12.5 + n % 50;
    item.openingStock = 40;
    item.currentStock = n % 60;
    item.minStock = 10;
    item.location = QStringLiteral("Store room");
    item.status = n % 25 ? QStringLiteral("Active") : QStringLiteral("Inactive");
    item.createdAt = storesStockedAt;
    item.updatedAt = storesStockedAt;
    return item;
}

struct SchoolStores {
    SchoolStores() {
        auto opened = SqliteDocumentDatabase::open(QDir(folder.path()).filePath("cloud"));
        if (!opened) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*opened)));
        items = db->collection(QStringLiteral("schools/%1/inventory_items").arg(storesSchool));
        WriteBatch batch = db->batch();
        for (int n = 0; n < schoolItems; ++n) {
            const InventoryItem item = benchItem(n);
            batch.set(items.doc(item.id), documentMapFromJson(inventoryItemToJson(item)));
            if (batch.size() >= maxWritesPerCommit) {
                if (!batch.commit()) std::abort();
                batch = db->batch();
            }
        }
        if (!batch.commit()) std::abort();
        repository = std::make_unique<InventoryRepositoryImpl>(*db);
    }

    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    CollectionReference items;
    std::unique_ptr<InventoryRepositoryImpl> repository;
};

SchoolStores& schoolStores() {
    static SchoolStores instance;
    return instance;
}

void InventoryDashboardFigures(benchmark::State& state) {
    SchoolStores& stores = schoolStores();
    const InventoryEngine engine;
    std::size_t low = 0;
    for (auto _ : state) {
        const auto items = stores.repository->getInventoryItems(storesSchool);
        if (!items || items->size() != std::size_t(schoolItems)) std::abort();
        low = engine.lowStockItems(*items).size();
        benchmark::DoNotOptimize(engine.stockSummary(*items));
    }
    state.counters["low"] = double(low);
}

void PlainItemsQuery(benchmark::State& state) {
    SchoolStores& stores = schoolStores();
    qsizetype fields = 0;
    for (auto _ : state) {
        const auto listed = stores.items.get();
        if (!listed || listed->size() != schoolItems) std::abort();
        fields = 0;
        for (const DocumentSnapshot& document : *listed)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
    state.counters["fields read"] = double(fields);
}

BENCHMARK(InventoryDashboardFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainItemsQuery)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
