// The two-desk soak of the tests at full length: 10,000 random operations of two desks with file-backed
// local stores over the embedded SQLite cloud (cloud 0), the PostgreSQL backend (cloud 1) and the memory
// backend (cloud 2), under dropped calls, outages, offline spells, restarts and crash restarts, then
// settled and compared. The counters are what the comparison found; a sound run has 0 in each but
// `refused` (refusals on purpose). `deletionsReachOtherDesk` 1 checks the other desk's copy of deleted
// records too, whatever the switch `soakDeletionsReachOtherDesk` says; `overlappingSyncs` 1 leaves the
// syncs running while the desks save (see support/two_desk_soak.h).
#include "bench/bench_main.h"

#include "app/shell/collection_specs.h"
#include "document_database/memory_document_database.h"
#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"

#include "support/postgres_test_server.h"
#include "support/two_desk_soak.h"

#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace morvik {
namespace {

constexpr int soakOperations = 10'000;

enum class SoakCloudKind { sqlite = 0, postgres = 1, memory = 2 };

std::shared_ptr<DocumentDatabaseBackend> openSqliteCloud(const QString& folder, CommitClock clock) {
    auto backend = SqliteDocumentDatabase::open(folder, std::move(clock));
    if (!backend) return nullptr;
    return std::move(*backend);
}

std::shared_ptr<DocumentDatabaseBackend> openPostgresCloud(const QString& store, CommitClock clock) {
    auto backend = PostgresDocumentDatabase::open(store, std::move(clock));
    if (!backend) return nullptr;
    return std::move(*backend);
}

void TwoDeskSoak(benchmark::State& state) {
    const auto kind = static_cast<SoakCloudKind>(state.range(0));
    const testing::SoakOptions options{.seed = static_cast<quint32>(state.range(1)),
                                       .operations = soakOperations,
                                       .deletionsReachOtherDesk =
                                           testing::soakDeletionsReachOtherDesk || state.range(2) != 0,
                                       .overlappingSyncs = state.range(3) != 0};
    std::optional<QString> postgresStore;
    if (kind == SoakCloudKind::postgres) {
        testing::PostgresTestServer& server = testing::PostgresTestServer::shared();
        QString failure = server.failure();
        postgresStore = server.isRunning() ? server.createStore(&failure) : std::nullopt;
        if (!postgresStore) {
            std::fprintf(stderr, "skipped: no PostgreSQL server: %s\n", failure.toUtf8().constData());
            state.SkipWithError("no PostgreSQL server");
            return;
        }
    }
    testing::SoakFigures figures;
    for (auto _ : state) {
        QTemporaryDir cloudFolder;
        figures = testing::runTwoDeskSoak(options, [&](CommitClock clock) -> std::shared_ptr<DocumentDatabaseBackend> {
            switch (kind) {
            case SoakCloudKind::postgres:
                return openPostgresCloud(*postgresStore, std::move(clock));
            case SoakCloudKind::memory:
                return std::make_shared<MemoryDocumentDatabase>(std::move(clock));
            case SoakCloudKind::sqlite:
                break;
            }
            return openSqliteCloud(cloudFolder.path(), std::move(clock));
        });
    }
    state.counters["acknowledged"] = figures.acknowledged;
    state.counters["duringSyncs"] = figures.acknowledgedDuringSyncs;
    state.counters["lostUpdates"] = figures.lostUpdates;
    state.counters["resurrected"] = figures.resurrectedDeletions;
    state.counters["fragments"] = figures.fragments;
    state.counters["unseenDeletions"] = figures.unseenDeletions;
    state.counters["duplicates"] = figures.duplicates;
    state.counters["leftInQueue"] = figures.leftInQueue;
    state.counters["deadLetters"] = figures.deadLetters;
    state.counters["refused"] = figures.refusedOnPurpose;
    for (const QString& problem : figures.problems)
        std::fprintf(stderr, "  %s\n", problem.toUtf8().constData());
}
// The runs with each operation waited out, then three seeds of each cloud with overlapping syncs.
void soakRuns(benchmark::internal::Benchmark* bench) {
    constexpr auto sqlite = static_cast<int>(SoakCloudKind::sqlite);
    constexpr auto postgres = static_cast<int>(SoakCloudKind::postgres);
    constexpr auto memory = static_cast<int>(SoakCloudKind::memory);
    bench->Args({sqlite, 1, 0, 0})->Args({postgres, 1, 0, 0})->Args({sqlite, 1, 1, 0})->Args({postgres, 1, 1, 0});
    for (const int cloud : {memory, sqlite, postgres})
        for (const int seed : {1, 2, 3})
            bench->Args({cloud, seed, 1, 1});
}
BENCHMARK(TwoDeskSoak)
    ->ArgNames({"cloud", "seed", "deletionsReachOtherDesk", "overlappingSyncs"})
    ->Apply(soakRuns)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    // As the program at start-up: the deletions of the downloaded collections are logged, so that they
    // reach the other desk.
    morvik::installCollectionSpecs();
    return morvik::runBenchmarks(argc, argv);
}
