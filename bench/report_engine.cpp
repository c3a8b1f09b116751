// The report executor over 2,000 students of the local store, in each format, beside the same rows read
// with getAll and saved as plain CSV through the atomic writer. After the run the ratios to that baseline
// and the longest event-loop turn of a PDF run are printed.
#include "bench/bench_main.h"

#include "app/core/desktop/native_file_manager.h"
#include "app/core/desktop/native_path_resolver.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/store/local_database_memory.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_builder.h"
#include "app/core/reporting/report_cache.h"
#include "app/core/reporting/report_data_source.h"
#include "app/core/reporting/report_executor.h"
#include "app/core/reporting/report_permission_service.h"
#include "app/core/reporting/report_registry.h"
#include "morvik/platform/clock.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QFutureWatcher>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace morvik {
namespace {

constexpr int engineBenchStudents = 2000;
// The store is filled in batches of this size: 2,000 students make four writes.
constexpr std::size_t engineBenchBatch = 500;
const QString engineBenchSchool = QStringLiteral("school-1");

// The plain CSV benchmark reads seven of these fields as strings, so each must be present on the
// row and hold a string.
Json engineBenchStudentRow(int index, std::mt19937& random) {
    static const std::vector<std::string> names{"Aarav", "Diya", "Ishaan", "Meera", "Kavya", "Arjun", "Sara"};
    const std::string id = "st-" + std::to_string(index);
    const std::string name = names[random() % names.size()] + " " + names[random() % names.size()] + "kar";
    const std::string classId = "class-" + std::to_string(1 + random() % 12);
    return {{"id", id},
            {"schoolId", toStd(engineBenchSchool)},
            {"name", name},
            {"admissionNo", "ADM" + std::to_string(100000 + index)},
            {"classId", classId},
            {"sectionId", classId + "-A"},
            {"status", "active"},
            {"gender", random() % 2 ? "male" : "female"},
            {"payload", {{"id", id}, {"admissionNumber", "ADM" + std::to_string(100000 + index)}}}};
}

// The reporting stack over a local store of 2,000 students, writing into a temporary data folder.
struct EngineBench {
    EngineBench() {
        // In the environment before paths.initialize() runs below, but not yet while the members
        // are being constructed.
        qputenv("MORVIK_DATA_DIR", data.path().toLocal8Bit());
        std::mt19937 random(7);
        std::vector<Json> batch;
        for (int i = 0; i < engineBenchStudents; ++i) {
            batch.push_back(engineBenchStudentRow(i, random));
            // The second condition writes out a last batch that is not full: with 2,100 students
            // it would hold 100 rows.
            if (batch.size() == engineBenchBatch || i + 1 == engineBenchStudents) {
                if (!db.putAll(LocalEntityType::student, batch)) std::abort();
                batch.clear();
            }
        }
        registry.registerDefaults();
        paths.initialize();
    }

    // Runs one report to its end and returns only then. The local event loop keeps events and
    // timers going meanwhile, which is what lets printLongestPdfTurn observe the run from a timer.
    ReportResult run(ReportOutputFormat format) {
        ReportRequest request;
        request.definitionId = QStringLiteral("students.list");
        request.filters.schoolId = engineBenchSchool;
        request.format = format;
        request.userRoles = QStringList{QStringLiteral("admin")};
        QFutureWatcher<ReportResult> watcher;
        QEventLoop loop;
        // Connected before the future is set, so the signal cannot be missed. A future that has
        // already finished is still reported through the event loop, so exec() below returns in
        // that case too.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(executor.execute(request, {}, false));
        loop.exec();
        const ReportResult result = watcher.result();
        // A run that failed or wrote no file must not be timed as if it were a fast one.
        if (!result.success || !result.path) std::abort();
        return result;
    }

    // Declared first and so destroyed last: the temporary folder is removed once the members that
    // work with paths in it are gone.
    QTemporaryDir data;
    LocalDatabase db = LocalDatabase::createForTest(std::make_unique<LocalDatabaseMemory>());
    NativePathResolver paths;
    SafeFileIo fileIo;
    NativeFileManager files{paths, fileIo};
    ReportRegistry registry;
    ReportDataSource source{db, nullptr, nullptr};
    ReportBuilder builder;
    PdfReportEngine pdf;
    ExcelReportEngine excel;
    ReportPermissionService permissions;
    ReportCache cache{Clock::system()};
    // Built from the members above, so it has to stay declared after them; it is also the first to
    // be destroyed.
    ReportExecutor executor{{.registry = registry,
                             .dataSource = source,
                             .builder = builder,
                             .pdf = pdf,
                             .excel = excel,
                             .permissions = permissions,
                             .cache = cache,
                             .fileIo = fileIo,
                             .paths = paths,
                             .files = files,
                             .clock = Clock::system()}};
};

// One stack for all the benchmarks and for the PDF turn measurement, filled on the first call.
// BM_PlainCsvOfStoredRows is registered first and fetches it ahead of its timed loop, so in a full
// run the filling is not timed.
EngineBench& engineBench() {
    static EngineBench bench;
    return bench;
}

// The student rows as the store gives them, their seven fields joined by "," and CR LF, saved.
void BM_PlainCsvOfStoredRows(benchmark::State& state) {
    EngineBench& bench = engineBench();
    // The path is worked out once, and each iteration writes the same file again.
    const QString path = *bench.paths.erpSubpath(QStringLiteral("exports")) + QStringLiteral("/plain.csv");
    static const char* const fields[] = {"id", "name", "admissionNo", "classId", "sectionId", "status", "gender"};
    for (auto _ : state) {
        // Reading the rows is inside the timing, as a run of the executor has to get its rows as
        // well. The cells are joined without quoting, which suffices here because no generated
        // value holds a comma.
        QStringList records{QStringLiteral("ID,Name,Admission No,Class,Section,Status,Gender")};
        for (const Json& row : bench.db.getAll(LocalEntityType::student, engineBenchSchool)) {
            QStringList cells;
            for (const char* field : fields)
                cells << fromStd(row[field].get<std::string>());
            records << cells.join(u',');
        }
        if (!bench.fileIo.writeBytes(path, records.join(QStringLiteral("\r\n")).toUtf8())) std::abort();
    }
}

// The argument is the numeric value of the format. The benchmark's name shows just that number, so
// the label adds the readable name.
void BM_ExecutorRun(benchmark::State& state) {
    const auto format = static_cast<ReportOutputFormat>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(engineBench().run(format).rowCount);
    state.SetLabel(toStd(reportOutputFormatNames().name(format)));
}

BENCHMARK(BM_PlainCsvOfStoredRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExecutorRun)
    ->Arg(static_cast<int>(ReportOutputFormat::json))
    ->Arg(static_cast<int>(ReportOutputFormat::csv))
    ->Arg(static_cast<int>(ReportOutputFormat::xlsx))
    ->Arg(static_cast<int>(ReportOutputFormat::ods))
    ->Arg(static_cast<int>(ReportOutputFormat::pdf))
    ->Unit(benchmark::kMillisecond);

// Passes the results on to the console as usual and keeps the seconds per iteration under each
// benchmark's name, for the ratios printed after the run.
class EngineBenchReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Aggregates such as the mean of repetitions are left out. The accumulated time covers all
        // iterations of a run, so 1.2 s over 40 iterations is kept as 0.03 s; a repeated run
        // replaces the figure before it.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Finds the run by the name the library builds from the function and its argument, such as
// BM_ExecutorRun/3 for a format of value 3. When either time is absent, as after a filtered run,
// nothing is printed. At 30 ms against 12 ms the ratio is 2.5, within a limit of 3. The verdict is
// only printed and does not change the exit code.
void printEngineBenchRatio(const EngineBenchReporter& reporter, ReportOutputFormat format, double limit) {
    const auto measured = reporter.seconds.find("BM_ExecutorRun/" + std::to_string(static_cast<int>(format)));
    const auto base = reporter.seconds.find("BM_PlainCsvOfStoredRows");
    if (measured == reporter.seconds.end() || base == reporter.seconds.end()) return;
    const double ratio = measured->second / base->second;
    std::printf("executor %-5s / plain CSV %7.2fx (within %gx: %s)\n",
                toStd(reportOutputFormatNames().name(format)).c_str(), ratio, limit, ratio <= limit ? "yes" : "NO");
}

// The longest gap between two firings of a zero-interval timer during one PDF run: the longest turn the
// run's steps kept the event loop from the timer.
void printLongestPdfTurn() {
    // A timer of interval zero fires whenever the event loop comes round, so a long gap between
    // firings means that something held the loop.
    QTimer probe;
    probe.setInterval(0);
    QElapsedTimer sinceLast;
    qint64 longest = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The first firing has no earlier one to measure from and only starts the clock.
        if (sinceLast.isValid()) longest = std::max(longest, sinceLast.nsecsElapsed());
        sinceLast.restart();
    });
    probe.start();
    // The timer fires inside the event loop that run() turns while it waits for the report.
    engineBench().run(ReportOutputFormat::pdf);
    probe.stop();
    const double longestMs = static_cast<double>(longest) / 1e6;
    std::printf("longest event-loop turn of a pdf run: %.1f ms (under 50 ms: %s)\n", longestMs,
                longestMs < 50 ? "yes" : "NO");
}

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    morvik::EngineBenchReporter reporter;
    // The longest turn is measured on the application's event loop: inside, before the application goes.
    return morvik::runBenchmarks<QGuiApplication>(argc, argv, &reporter, [&reporter] {
        using morvik::ReportOutputFormat;
        // The last argument is how many times the plain CSV's time the format may take: 3 for the
        // text formats, 6 for the spreadsheets and 60 for PDF.
        morvik::printEngineBenchRatio(reporter, ReportOutputFormat::json, 3);
        morvik::printEngineBenchRatio(reporter, ReportOutputFormat::csv, 3);
        morvik::printEngineBenchRatio(reporter, ReportOutputFormat::xlsx, 6);
        morvik::printEngineBenchRatio(reporter, ReportOutputFormat::ods, 6);
        morvik::printEngineBenchRatio(reporter, ReportOutputFormat::pdf, 60);
        // Makes one more PDF run, after the ratios and apart from the benchmark times.
        morvik::printLongestPdfTurn();
    });
}
