// A school's stores as the inventory dashboard reads them, on the embedded document database: the whole
// `getInventoryItems` of 5,000 items with the low-stock list and the stock summary over them, beside a plain
// query of the same 5,000 documents whose data is read as it comes. The dashboard and the item table are
// then built offscreen over the same items, read a page per turn of the event loop: each iteration times
// the screen from its making until its list is whole and shown, with the longest single turn of the event
// loop meanwhile as "longest turn ms". One screen of each kind is shown unmeasured first: the first of the
// process also loads the fonts and the widget style, as the application does once at its start.
#include "bench/bench_main.h"

#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/inventory/data/inventory_record_json.h"
#include "app/features/inventory/data/inventory_repository_impl.h"
#include "app/features/inventory/domain/inventory_engine.h"
#include "app/features/inventory/presentation/inventory_dashboard_screen.h"
#include "app/features/inventory/presentation/inventory_item_table_model.h"
#include "app/features/inventory/presentation/inventory_items_screen.h"
#include "app/features/inventory/presentation/inventory_list_providers.h"
#include "morvik/platform/clock.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <algorithm>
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
        repository = std::make_unique<InventoryRepositoryImpl>(*db, RegisterAccessSources{});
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

// Makes a `Screen` over the school's items as its inventory manager, shows it 1000 by 700 and turns the
// event loop until `whole` says the items are all shown; the longest turn (the making included) is kept.
template <class Screen, class Whole> void inventoryScreenBuild(benchmark::State& state, Whole whole) {
    SchoolStores& stores = schoolStores();
    const AppUser manager{
        .uid = QStringLiteral("store-1"), .role = UserRole::inventoryManager, .schoolId = storesSchool};
    const auto managerContainer = [&stores, &manager] {
        return std::make_unique<ProviderContainer>(std::vector<ProviderOverride>{
            documentDatabaseProvider.overrideWithValue(stores.db),
            signedInUserProvider.overrideWithValue(std::optional<AppUser>(manager)),
            effectiveSchoolIdProvider.overrideWithValue(std::optional<QString>(storesSchool)),
            tenantSessionProvider.overrideWithValue(TenantSession{}),
            clockProvider.overrideWithValue(&Clock::system()),
        });
    };
    {
        // Unmeasured: the fonts and the style load with the first screen of the process.
        const auto container = managerContainer();
        auto screen = std::make_unique<Screen>(*container);
        screen->resize(1000, 700);
        screen->show();
        while (!whole(*screen))
            QApplication::processEvents();
        screen->repaint();
        screen.reset();
        QApplication::processEvents();
    }
    qint64 longest = 0;
    qint64 longestMaking = 0;
    qint64 longestPaint = 0;
    for (auto _ : state) {
        const auto owned = managerContainer();
        ProviderContainer& container = *owned;
        QElapsedTimer turn;
        turn.start();
        auto screen = std::make_unique<Screen>(container);
        screen->resize(1000, 700);
        screen->show();
        longestMaking = std::max(longestMaking, turn.nsecsElapsed());
        while (!whole(*screen)) {
            turn.start();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed());
        }
        turn.start();
        screen->repaint();
        longestPaint = std::max(longestPaint, turn.nsecsElapsed());
        state.PauseTiming();
        screen.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest turn ms"] = double(std::max({longest, longestMaking, longestPaint})) / 1e6;
    state.counters["making turn ms"] = double(longestMaking) / 1e6;
    state.counters["paint ms"] = double(longestPaint) / 1e6;
}

void InventoryDashboardScreenBuild(benchmark::State& state) {
    inventoryScreenBuild<InventoryDashboardScreen>(state, [](const InventoryDashboardScreen& screen) {
        return screen.totalItemsFigure()->text() == QString::number(schoolItems);
    });
}

void InventoryItemTableBuild(benchmark::State& state) {
    inventoryScreenBuild<InventoryItemsScreen>(state, [](const InventoryItemsScreen& screen) {
        return screen.table() && screen.model()->rowCount() == schoolItems;
    });
}

BENCHMARK(InventoryDashboardFigures)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainItemsQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(InventoryDashboardScreenBuild)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(InventoryItemTableBuild)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
