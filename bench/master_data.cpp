// Master data from the assets compiled into the program: the whole load as the application runs it (each
// dataset read on a worker, its result taken in on the event loop), with the longest turn of the event
// loop, and its parts and queries on their own.
#include "bench/bench_main.h"

#include "app/core/master_data/asset_bundle.h"
#include "app/core/master_data/master_data_cache.h"
#include "app/core/master_data/master_data_list_decoder.h"
#include "app/core/master_data/master_data_loader.h"
#include "app/core/master_data/master_data_providers.h"
#include "app/core/master_data/master_data_service.h"
#include "app/core/master_data/pincode_index.h"
#include "app/core/state/provider_container.h"
#include "app/core/utils/console.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <memory>

namespace morvik {
namespace {

const QString pincodePath = QStringLiteral("assets/master_data/india_pincode_master_v1.json");

// The ready line of every round would flood the report.
struct QuietConsole {
    QuietConsole() : previous(Console::setSink([](const QString&) {})) {}
    ~QuietConsole() { Console::setSink(previous); }
    Console::Sink previous;
};

// The processor time of the calling thread, in milliseconds.
double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The longest single turn of the event loop, in milliseconds: as the clock on the wall sees it (on a
// loaded machine that includes waits for a processor) and in the event loop thread's own processor time.
struct LongestTurn {
    double wallMs = 0;
    double cpuMs = 0;
};

// Runs the event loop until the load finishes.
LongestTurn runUntilLoaded(QFuture<void> loading) {
    LongestTurn longest;
    while (!loading.isFinished()) {
        QElapsedTimer turn;
        turn.start();
        const double cpuBefore = threadCpuMs();
        QCoreApplication::processEvents();
        longest.cpuMs = std::max(longest.cpuMs, threadCpuMs() - cpuBefore);
        longest.wallMs = std::max(longest.wallMs, turn.nsecsElapsed() / 1e6);
    }
    return longest;
}

void FullLoad(benchmark::State& state) {
    QuietConsole quiet;
    auto assets = std::make_shared<ResourceAssetBundle>();
    LongestTurn longest;
    std::unique_ptr<MasterDataCache> cache;
    for (auto _ : state) {
        state.PauseTiming(); // the previous round's teardown is not part of the load
        cache = std::make_unique<MasterDataCache>();
        MasterDataLoader loader(*cache, assets);
        state.ResumeTiming();
        const LongestTurn round = runUntilLoaded(loader.ensureLoaded());
        longest.wallMs = std::max(longest.wallMs, round.wallMs);
        longest.cpuMs = std::max(longest.cpuMs, round.cpuMs);
        benchmark::DoNotOptimize(cache->pincodeCount());
    }
    state.counters["longest_turn_ms"] = longest.wallMs;
    state.counters["longest_turn_cpu_ms"] = longest.cpuMs;
}

void ReadPincodeAsset(benchmark::State& state) {
    ResourceAssetBundle assets;
    for (auto _ : state)
        benchmark::DoNotOptimize(assets.load(pincodePath));
}

void DecodePincodeFile(benchmark::State& state) {
    const QByteArray content = ResourceAssetBundle().load(pincodePath).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeMasterDataList(content));
}

void IndexPincodes(benchmark::State& state) {
    const MasterDataRows rows = decodeMasterDataList(ResourceAssetBundle().load(pincodePath).value()).value();
    std::unique_ptr<PincodeIndex> index;
    for (auto _ : state) {
        state.PauseTiming(); // the previous round's teardown is not part of the work
        index = std::make_unique<PincodeIndex>();
        state.ResumeTiming();
        for (const MasterDataRow& row : rows)
            index->add(pincodeRecordFromRow(row));
        benchmark::DoNotOptimize(index->pinCount());
    }
}

MasterDataService& loadedService() {
    static ProviderContainer program;
    static MasterDataService& service = []() -> MasterDataService& {
        QuietConsole quiet;
        MasterDataService& loaded = *program.read(masterDataServiceProvider);
        runUntilLoaded(loaded.ensureLoaded());
        return loaded;
    }();
    return service;
}

void SearchCities(benchmark::State& state) {
    MasterDataService& service = loadedService();
    for (auto _ : state)
        benchmark::DoNotOptimize(service.searchCities(QStringLiteral("pur")));
}

void SearchDistrictsOfState(benchmark::State& state) {
    MasterDataService& service = loadedService();
    for (auto _ : state)
        benchmark::DoNotOptimize(service.searchDistricts(QStringLiteral("a"), QStringLiteral("Uttar Pradesh")));
}

void LookupPincode(benchmark::State& state) {
    MasterDataService& service = loadedService();
    for (auto _ : state)
        benchmark::DoNotOptimize(service.lookupPincode(QStringLiteral("110001")));
}

BENCHMARK(FullLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPincodeAsset)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePincodeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexPincodes)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchCities)->Unit(benchmark::kMicrosecond);
BENCHMARK(SearchDistrictsOfState)->Unit(benchmark::kMicrosecond);
BENCHMARK(LookupPincode)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
