// The report data of the student list: fetching the rows through the report data source and building the
// sorted, grouped data set, beside a plain read of the same table and a sort of its rows.
#include "bench/bench_main.h"

#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_registry.h"

#include <algorithm>
#include <memory>
#include <random>

namespace morvik {
namespace {

const QString benchSchool = QStringLiteral("school-1");

// A student row as the offline-first repository writes it: the listed fields on the row, the record in
// `payload`.
Json benchStudentRow(int index, std::mt19937& random) {
    // The draws come from the caller's generator, so a row depends on its index and on how many
    // rows were made before it.
    static const std::vector<std::string> names{"Aarav", "Diya", "Ishaan", "Meera", "Kavya", "Arjun", "Sara", "Vihaan"};
    const std::string id = "st-" + std::to_string(index);
    const std::string first = names[random() % names.size()];
    const std::string last = names[random() % names.size()] + "kar";
    const std::string classId = "class-" + std::to_string(1 + random() % 12);
    // The ranges keep each value's length fixed: the phone is "98" and eight digits, and the day
    // of birth runs from 10 to 19.
    const Json payload{{"id", id},
                       {"admissionNumber", "ADM" + std::to_string(100000 + index)},
                       {"firstName", first},
                       {"lastName", last},
                       {"gender", random() % 2 ? "male" : "female"},
                       {"dateOfBirth", "2012-04-1" + std::to_string(random() % 10)},
                       {"phone", "98" + std::to_string(10000000 + random() % 89999999)},
                       {"address", std::to_string(1 + random() % 300) + ", MG Road"},
                       {"classId", classId},
                       {"sectionId", classId + "-A"},
                       {"schoolId", toStd(benchSchool)}};
    // The row repeats values of the payload under the row's own names: for index 7 both
    // admissionNo here and admissionNumber in the payload are ADM100007.
    return {{"id", id},
            {"schoolId", toStd(benchSchool)},
            {"name", first + " " + last},
            {"firstName", first},
            {"lastName", last},
            {"admissionNo", "ADM" + std::to_string(100000 + index)},
            {"classId", classId},
            {"sectionId", classId + "-A"},
            {"active", true},
            {"archived", false},
            {"status", "active"},
            {"updatedAt",
             "2026-0" + std::to_string(1 + random() % 9) + "-1" + std::to_string(random() % 10) + "T10:00:00.000"},
            {"payload", payload}};
}

// The fixed seed gives both benchmarks the same students at the same size, run after run. The
// store is kept in memory, and a failed write ends the process rather than leaving a smaller table
// to be measured.
struct BenchReportStore {
    explicit BenchReportStore(int rows) {
        std::mt19937 random(7);
        std::vector<Json> students;
        for (int i = 0; i < rows; ++i)
            students.push_back(benchStudentRow(i, random));
        if (!db.putAll(LocalEntityType::student, students)) std::abort();
    }
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
};

// The baseline. The rows are read anew in each iteration, so the sort meets them in stored order
// every time and the read is part of the measured time. The comparison takes the names by
// reference to spare copies, which needs a string "name" on each row.
void BM_PlainGetAllAndSort(benchmark::State& state) {
    const BenchReportStore store(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::vector<Json> rows = store.db.getAll(LocalEntityType::student, benchSchool);
        std::sort(rows.begin(), rows.end(), [](const Json& a, const Json& b) {
            return a["name"].get_ref<const std::string&>() < b["name"].get_ref<const std::string&>();
        });
        benchmark::DoNotOptimize(rows.data());
    }
}

// The source, the definition and the options are set up once, outside the timing; the loop
// measures the fetch and the build together. Grouping is by classId, of which the rows hold at
// most twelve.
void BM_ReportFetchAndBuild(benchmark::State& state) {
    const BenchReportStore store(static_cast<int>(state.range(0)));
    const ReportDataSource source(store.db, nullptr, nullptr);
    ReportRegistry registry;
    registry.registerDefaults();
    const ReportDefinition definition = registry.lookup(QStringLiteral("students.list")).value();
    ReportFilterSet filters;
    filters.schoolId = benchSchool;
    ReportBuildOptions options;
    options.filters = filters;
    options.groupBy = QStringLiteral("classId");
    for (auto _ : state) {
        auto rows = source.fetch(definition.dataSource, filters);
        if (!rows) std::abort();
        // The fetched rows are moved into the builder, which is fine because the next iteration
        // fetches its own.
        const ReportDataSet dataSet = ReportBuilder().build(definition, std::move(rows.value()), options);
        benchmark::DoNotOptimize(dataSet.rows.data());
    }
}

// The second size is fifty times the first, so a cost that grows faster than the number of rows
// shows up between the two.
BENCHMARK(BM_PlainGetAllAndSort)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFetchAndBuild)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    return morvik::runBenchmarks(argc, argv);
}
