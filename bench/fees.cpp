// The offline-first fee repository's offline ledger list over `fee` tables of 5,000 and 50,000 ledger
// rows, beside the plain local-store query that it makes of the same rows.
#include "bench/bench_main.h"
#include "bench/offline_bench_stack.h"

#include "app/core/offline/connectivity/connectivity_source.h"
#include "app/core/offline/connectivity/hybrid_lifecycle_observer.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/plugins/preferences_store.h"
#include "morvik/platform/clock.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/fees/data/hybrid_fee_repository.h"

#include "document_database/memory_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <map>
#include <memory>

namespace morvik {
namespace {

// Compares listing one year's ledgers through the repository with querying the local store
// directly, at two table sizes. OfflineFees fills an in-memory store with generated rows and sets
// the repository over it; fees() keeps one such fixture for each size, and both benchmarks use it.
// The size reaches them as the benchmark argument set in sizes().
const QString school = QStringLiteral("school-1");
const QString year = QStringLiteral("2026-2027");
// The row limit of the repository's ledger read.
constexpr int ledgerRowLimit = 5000;

FeeLedger ledgerOf(int n) {
    // Three in four ledgers are of the year read, the others of the year before.
    const QString ledgerYear = n % 4 ? year : QStringLiteral("2025-2026");
    // Amounts are in paise and repeat with n: ledger 7 has 2400000, then 2 * 400000 = 800000, then
    // 1 * 50000, and structure id fs-7.
    return withEngineFigures(FeeLedger{QStringLiteral("ledger-%1").arg(n), school, QStringLiteral("st-%1").arg(n),
                                       ledgerYear, QStringLiteral("fs-%1").arg(n % 12), Money::fromPaise(2400000),
                                       Money::fromPaise((n % 5) * 400000), Money(), Money::fromPaise((n % 3) * 50000),
                                       Money(), QString()});
}

// An offline stack over a memory store holding `rows` ledger rows of one school, and the repository over it.
struct OfflineFees {
    // The initialiser uses db, cloud and folder, which are ready only because they are declared
    // before offline; keep that order.
    explicit OfflineFees(int rows) : offline(db, cloud, folder.filePath(QStringLiteral("preferences.json"))) {
        offline.start();

        std::vector<Json> table;
        table.reserve(static_cast<std::size_t>(rows));
        // Row n is stamped n seconds after this time, so no two rows share a time.
        QDateTime written(QDate(2026, 4, 1), QTime(8, 0), Qt::LocalTime);
        for (int n = 0; n < rows; ++n)
            table.push_back(feeLedgerRow(ledgerOf(n), school, false, written.addSecs(n)));
        // Rows go straight into the local store in one call; the cloud database is given no
        // ledgers here.
        if (!db.putAll(LocalEntityType::fee, table)) std::abort();

        repository =
            std::make_unique<HybridFeeRepository>(std::make_shared<FeeRepositoryImpl>(*cloud, nullptr, Clock::system()),
                                                  OfflineRegisterStore::servicesOf(offline.stack), nullptr);
    }

    QTemporaryDir folder;
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    std::shared_ptr<DocumentDatabase> cloud =
        std::make_shared<DocumentDatabase>(std::make_shared<MemoryDocumentDatabase>());
    OfflineBenchStack offline;
    std::unique_ptr<HybridFeeRepository> repository;
};

// A new size first gets a null entry, which is then filled. The fixtures are held by pointer and
// stay in the static map, so the returned references remain valid when another size is added.
OfflineFees& fees(int rows) {
    static std::map<int, std::unique_ptr<OfflineFees>> built;
    auto& entry = built[rows];
    if (!entry) entry = std::make_unique<OfflineFees>(rows);
    return *entry;
}

void RepositoryLedgerList(benchmark::State& state) {
    auto& offline = fees(static_cast<int>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        auto list = offline.repository->getStudentLedgers(school, year);
        if (!list) std::abort();
        // Keeps the size of the last list, reported after the loop so that it can be set beside
        // the plain query's row count.
        found = list->size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["returned"] = static_cast<double>(found);
}

void PlainStoreQuery(benchmark::State& state) {
    auto& offline = fees(static_cast<int>(state.range(0)));
    LocalQuery query;
    query.schoolId = school;
    query.limit = ledgerRowLimit;
    // The filter names no year, so ledgers of both years count towards the limit, unlike the
    // repository call, which asks for one year.
    query.filters = Json{{"kind", "ledger"}};
    std::size_t found = 0;
    for (auto _ : state) {
        auto rows = offline.db.query(LocalEntityType::fee, query);
        found = rows.size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = static_cast<double>(found);
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    // Each value becomes a separate run and is what state.range(0) returns there.
    for (const int rows : {5000, 50000})
        benchmark->Arg(rows);
    benchmark->Unit(benchmark::kMillisecond);
}

// Registration happens before main and builds no fixture; a table is filled when a benchmark first
// asks for its size, ahead of the timed loop.
BENCHMARK(RepositoryLedgerList)->Apply(sizes);
BENCHMARK(PlainStoreQuery)->Apply(sizes);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
