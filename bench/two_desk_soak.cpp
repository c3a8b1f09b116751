// The two-desk soak of the tests at full length: 10,000 random operations of two desks with file-backed
// local stores over the embedded SQLite cloud (cloud 0) and the PostgreSQL backend (cloud 1), under
// dropped calls, outages, offline spells, restarts and crash restarts, then settled and compared. The
// counters are what the comparison found; a sound run has 0 in each but `refused` (refusals on purpose).
// `deletionsReachOtherDesk` 1 checks the other desk's copy of deleted records too, whatever the switch
// `soakDeletionsReachOtherDesk` says (see support/two_desk_soak.h).
#include "bench/bench_main.h"

#include "document_database/postgres_document_database.h"
#include "document_database/sqlite_document_database.h"

#include "support/postgres_test_server.h"
#include "support/two_desk_soak.h"

#include <QtCore/QTemporaryDir>

#include <cstdio>

namespace morvik {
namespace {

constexpr int soakOperations = 10'000;

enum class SoakCloudKind { sqlite = 0, postgres = 1 };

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
                                           testing::soakDeletionsReachOtherDesk || state.range(2) != 0};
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
        figures = testing::runTwoDeskSoak(options, [&](CommitClock clock) {
            return kind == SoakCloudKind::postgres ? openPostgresCloud(*postgresStore, std::move(clock))
                                                   : openSqliteCloud(cloudFolder.path(), std::move(clock));
        });
    }
    state.counters["acknowledged"] = figures.acknowledged;
    state.counters["lostUpdates"] = figures.lostUpdates;
    state.counters["resurrected"] = figures.resurrectedDeletions;
    state.counters["unseenDeletions"] = figures.unseenDeletions;
    state.counters["duplicates"] = figures.duplicates;
    state.counters["leftInQueue"] = figures.leftInQueue;
    state.counters["deadLetters"] = figures.deadLetters;
    state.counters["refused"] = figures.refusedOnPurpose;
    for (const QString& problem : figures.problems)
        std::fprintf(stderr, "  %s\n", problem.toUtf8().constData());
}
BENCHMARK(TwoDeskSoak)
    ->ArgNames({"cloud", "seed", "deletionsReachOtherDesk"})
    ->Args({static_cast<int>(SoakCloudKind::sqlite), 1, 0})
    ->Args({static_cast<int>(SoakCloudKind::postgres), 1, 0})
    ->Args({static_cast<int>(SoakCloudKind::sqlite), 1, 1})
    ->Args({static_cast<int>(SoakCloudKind::postgres), 1, 1})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
