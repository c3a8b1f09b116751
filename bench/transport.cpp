// The transport reads against the embedded SQLite cloud, in one run: a school's 2,000 assignments over 40
// routes among 10,000 assignments of other schools, read by the repository and by the workflow's route
// occupancy, each beside a plain query of the same documents that decodes every document and nothing
// more; and the assignment register's list laid out, with the longest turn of the event loop it takes.
#include "bench/bench_main.h"

#include "app/core/presentation/registers/register_list_screen.h"
#include "app/core/session/register_access.h"
#include "app/core/utils/uuid.h"
#include "app/features/transport/data/transport_record_json.h"
#include "app/features/transport/data/transport_repository_impl.h"
#include "app/features/transport/data/transport_workflow_service.h"
#include "app/features/transport/presentation/transport_register_screens.h"
#include "morvik/platform/clock.h"
#include "app/features/transport/data/transport_collections.h"

#include "document_database/sqlite_document_database.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListView>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace morvik {
namespace {

// Each own-school document carries this id, and the three read benchmarks filter on it.
const QString transportBenchSchool = QStringLiteral("school-1");
// With the 40 routes below this gives 2,000 / 40 = 50 assignments a route, the figure the
// occupancy benchmark checks, so change them together.
constexpr int transportBenchOwn = 2'000;
// Spread evenly over five schools, school-2 to school-6, so each of them also has 2,000.
constexpr int transportBenchOthers = 10'000;
constexpr int transportBenchRoutes = 40;

// Derives every field from `n` and the school, so each run stores the same documents. Route and
// stop both follow `n`, and 8 divides 40, so a route has a single stop: r-7 goes with s-7
// throughout.
StudentTransportAssignment transportBenchAssignment(int n, const QString& school) {
    StudentTransportAssignment assignment;
    // The school prefix keeps ids apart when two schools use the same `n`, and the zero padding
    // makes text order follow number order: school-1-a000009 comes before school-1-a000010.
    assignment.id = school + QStringLiteral("-a%1").arg(n, 6, 10, QLatin1Char('0'));
    assignment.schoolId = school;
    assignment.studentId = QStringLiteral("st-%1").arg(n);
    assignment.studentName = QStringLiteral("Student %1").arg(n);
    assignment.className = QStringLiteral("Class %1").arg(n % 12 + 1);
    assignment.section = QStringLiteral("A");
    assignment.routeId = QStringLiteral("r-%1").arg(n % transportBenchRoutes);
    assignment.stopId = QStringLiteral("s-%1").arg(n % 8);
    assignment.monthlyFee = Money::fromRupees(750);
    // Every tenth assignment is inactive, 200 of the 2,000. These fall on routes whose number is a
    // multiple of 10, so r-7 has active ones only.
    assignment.status = n % 10 == 0 ? QStringLiteral("Inactive") : transportStatusActive;
    return assignment;
}

// The school's routes, vehicles and assignments and the other schools' assignments, made once.
struct TransportCloud {
    // Declared first and so destroyed last: the repository and the database are let go before the
    // folder with the store's files is removed.
    QTemporaryDir folder;
    std::shared_ptr<DocumentDatabase> db;
    std::shared_ptr<TransportRepositoryImpl> repository;

    // Fills the cloud through batched commits and only then makes the repository. A failure at any
    // step aborts the program, since timings over a partly filled cloud would mean nothing.
    TransportCloud() {
        auto backend = SqliteDocumentDatabase::open(folder.path());
        if (!backend) std::abort();
        db = std::make_shared<DocumentDatabase>(std::shared_ptr<DocumentDatabaseBackend>(std::move(*backend)));
        WriteBatch batch = db->batch();
        // Commits the pending writes once the batch is full, or whatever is pending when `always`
        // is set, and then starts a new batch. An empty batch is never committed.
        const auto flush = [&](bool always) {
            if (batch.size() == 0 || (!always && batch.size() < maxWritesPerCommit)) return;
            if (!batch.commit()) std::abort();
            batch = db->batch();
        };
        // Flushing after each write keeps the batch from growing past maxWritesPerCommit.
        const auto add = [&](const QString& collection, const QString& id, const Json& form) {
            batch.set(db->collection(collection).doc(id), documentMapFromJson(form));
            flush(false);
        };
        // Route n is served by vehicle n, so this adds 80 documents. The capacity of 60 leaves
        // room for the 50 assignments on each route.
        for (int n = 0; n < transportBenchRoutes; ++n) {
            TransportRoute route;
            route.id = QStringLiteral("r-%1").arg(n);
            route.schoolId = transportBenchSchool;
            route.routeName = QStringLiteral("Route %1").arg(n);
            route.source = QStringLiteral("Depot");
            route.destination = QStringLiteral("Campus");
            route.distance = 5 + n;
            route.vehicleId = QStringLiteral("v-%1").arg(n);
            add(collections::transportRoutes, route.id, transportRouteToJson(route));
            Vehicle vehicle;
            vehicle.id = QStringLiteral("v-%1").arg(n);
            vehicle.schoolId = transportBenchSchool;
            vehicle.vehicleNumber = QStringLiteral("KA-%1").arg(n);
            vehicle.vehicleName = QStringLiteral("Bus %1").arg(n);
            vehicle.vehicleType = QStringLiteral("Bus");
            vehicle.capacity = 60;
            add(collections::transportVehicles, vehicle.id, vehicleToJson(vehicle));
        }
        for (int n = 0; n < transportBenchOwn; ++n) {
            const StudentTransportAssignment assignment = transportBenchAssignment(n, transportBenchSchool);
            add(collections::transportAssignments, assignment.id, studentTransportAssignmentToJson(assignment));
        }
        // These reuse the route ids of the measured school. For n % 40 = 7 the school is always
        // school-4, which gives it 250 assignments on r-7, so a read that ignored the school would
        // count 300 there instead of 50.
        for (int n = 0; n < transportBenchOthers; ++n) {
            const StudentTransportAssignment assignment =
                transportBenchAssignment(n, QStringLiteral("school-%1").arg(2 + n % 5));
            add(collections::transportAssignments, assignment.id, studentTransportAssignmentToJson(assignment));
        }
        // Commits the last batch, which is usually not full; without this its writes would be
        // lost.
        flush(true);
        repository = std::make_shared<TransportRepositoryImpl>(*db, RegisterAccessSources{});
        // Proves that the data can be read back, and does the repository's first read here, before
        // any timed loop.
        if (!repository->getAssignments(transportBenchSchool)) std::abort();
    }
};

// Built on the first call and shared by all benchmarks here. Each calls it before its timed loop,
// so the filling is not measured.
TransportCloud& transportCloud() {
    static TransportCloud cloud;
    return cloud;
}

void TransportGetAssignments(benchmark::State& state) {
    TransportCloud& cloud = transportCloud();
    for (auto _ : state) {
        auto assignments = cloud.repository->getAssignments(transportBenchSchool);
        // The count shows that the read returned the whole school and nothing of the others; a
        // fast but wrong read is reported as an error, not as a time.
        if (!assignments || assignments->size() != transportBenchOwn) state.SkipWithError("unexpected assignments");
        benchmark::DoNotOptimize(assignments);
    }
}
// A fixed count of five, as each iteration reads 2,000 documents. Real time also counts waiting
// and work done on other threads, which the CPU time of this thread would miss.
BENCHMARK(TransportGetAssignments)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

void TransportWorkflowOccupancy(benchmark::State& state) {
    TransportCloud& cloud = transportCloud();
    // Made once, outside the timed loop, over the same database and repository as the other
    // benchmarks.
    TransportWorkflowService workflow(TransportWorkflowService::Sources{
        *cloud.db, cloud.repository, nullptr, nullptr, {}, &Clock::system(), [] { return newUuidV4(); }});
    for (auto _ : state) {
        auto summary = workflow.occupancy(QStringLiteral("r-7"), transportBenchSchool);
        // 50 is the number of n below 2,000 with n % 40 = 7: 7, 47, up to 1,967, all of them
        // active.
        if (!summary || summary->assigned != 50) state.SkipWithError("unexpected occupancy");
        benchmark::DoNotOptimize(summary);
    }
}
BENCHMARK(TransportWorkflowOccupancy)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The floor: the same school's assignment documents queried and each decoded.
void PlainAssignmentsQuery(benchmark::State& state) {
    const DocumentDatabase& db = *transportCloud().db;
    for (auto _ : state) {
        auto snapshot = db.collection(collections::transportAssignments)
                            .whereEqualTo(QStringLiteral("schoolId"), transportBenchSchool)
                            .get();
        if (!snapshot || snapshot->size() != transportBenchOwn) state.SkipWithError("unexpected query");
        // Summing the field counts makes the loop use each document's data, and DoNotOptimize
        // keeps the compiler from dropping the sum and the work behind it.
        qsizetype fields = 0;
        for (const DocumentSnapshot& document : *snapshot)
            fields += document.data().size();
        benchmark::DoNotOptimize(fields);
    }
}
BENCHMARK(PlainAssignmentsQuery)->Iterations(5)->UseRealTime()->Unit(benchmark::kMillisecond);

// The register's 2,000 cards shown, with the longest turn of the event loop it takes (the counter
// "longest_turn_ms": the rows handed over, then the turns that lay out and paint the first screenful).
void TransportRegisterTurns(benchmark::State& state) {
    // Reading the records and turning them into cards happens before the loop, so the benchmark
    // times the screen alone.
    auto assignments = transportCloud().repository->getAssignments(transportBenchSchool);
    auto routes = transportCloud().repository->getRoutes(transportBenchSchool);
    if (!assignments || !routes) std::abort();
    std::vector<RecordCard> rows;
    for (const StudentTransportAssignment& assignment : *assignments)
        rows.push_back(transportAssignmentRow(assignment, *routes));
    // Kept outside the loop, so the counter is the worst turn of all iterations, not an average.
    qint64 longest = 0;
    for (auto _ : state) {
        // A new container and window each time, so every iteration starts with an empty list. The
        // container is declared first and therefore outlives the window.
        ProviderContainer container;
        QWidget holder;
        RegisterListScreen& screen = *RegisterListScreen::fillWithCards(
            holder, container,
            {.emptyText = QStringLiteral("None"),
             .failureDisplay = FailureDisplay::errorAndMessage,
             .cards = RegisterListCards{.topRow = RegisterCardsTopRow{.searchLabel = QStringLiteral("Search"),
                                                                      .searchFilters = true,
                                                                      .addLabel = QStringLiteral("Assign Route")}}});
        holder.resize(1000, 700);
        holder.show();
        // Handles the events of showing the empty window before the turn timer starts, so that
        // they do not count as a turn.
        QCoreApplication::processEvents();
        QElapsedTimer turn;
        turn.start();
        screen.showCards(AsyncValue<std::vector<RecordCard>>::data(rows));
        // elapsed() gives whole milliseconds, so a turn shorter than one counts as 0.
        longest = std::max(longest, turn.elapsed());
        // Several passes also catch work that an earlier pass put off. Only the longest counts:
        // turns of 12, 30 and 4 ms give 30, not 46.
        for (int pass = 0; pass < 3; ++pass) {
            turn.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.elapsed());
        }
        // The model must hold all the rows, even though only the first screenful is painted.
        if (!screen.view() || screen.view()->model()->rowCount() != static_cast<int>(rows.size()))
            state.SkipWithError("rows left out");
    }
    state.counters["longest_turn_ms"] = static_cast<double>(longest);
}
BENCHMARK(TransportRegisterTurns)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

// The register benchmark makes widgets, which need a QApplication to exist first.
int main(int argc, char** argv) {
    return morvik::runBenchmarks<QApplication>(argc, argv);
}
