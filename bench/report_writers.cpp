// The report writers over the student list of 2,000 students: each writer's document saved through the
// atomic writer, beside the same rows joined as plain CSV text and saved the same way, and the PDF writer
// beside the cell texts alone painted on PDF pages. After the run the ratios to those baselines are printed.
#include "bench/bench_main.h"

#include "app/core/files/safe_file_io.h"
#include "app/core/reporting/excel_report_engine.h"
#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/pdf_report_layout.h"
#include "app/core/reporting/report_definition.h"
#include "app/core/theme/app_fonts.h"

#include <QtCore/QBuffer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetricsF>
#include <QtGui/QGuiApplication>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>

namespace morvik {
namespace {

// Sets the number of rows and also the row count given in the workbook's metadata.
constexpr int writerBenchStudents = 2000;

// The student list's columns (ID, Name, Admission No, Class, Section, Status, Gender) over 2,000 students.
const ReportDataSet& writerBenchStudentList() {
    // Built once, on the first call, and shared by all the benchmarks, so the writers and their
    // baselines work on the same rows. The fixed seed keeps the list alike from run to run with
    // the same build.
    static const ReportDataSet dataSet = [] {
        static const std::vector<std::string> names{"Aarav", "Diya", "Ishaan", "Meera", "Kavya", "Arjun", "Sara"};
        std::mt19937 random(7);
        ReportDataSet students;
        students.headers = {"ID", "Name", "Admission No", "Class", "Section", "Status", "Gender"};
        for (int i = 0; i < writerBenchStudents; ++i) {
            const std::string classId = "class-" + std::to_string(1 + random() % 12);
            // Each cell is a string, also those that look like numbers; the two baselines read
            // them with get<std::string>(), which throws on any other type.
            students.rows.push_back({"st-" + std::to_string(i),
                                     names[random() % names.size()] + " " + names[random() % names.size()] + "kar",
                                     "ADM" + std::to_string(100000 + i), classId, classId + "-A", "active",
                                     random() % 2 ? "male" : "female"});
        }
        return students;
    }();
    return dataSet;
}

// Each benchmark has a folder of its own, removed with its files when the benchmark function
// returns.
struct WriterBenchFolder {
    QTemporaryDir folder;
    SafeFileIo files;
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

// Shared by writers and baselines, so the cost of saving is the same part of both sides of a
// ratio. A failed save ends the process, as its time would otherwise pass for a fast result.
void writerBenchSave(const WriterBenchFolder& target, const char* name, const QByteArray& bytes) {
    if (!target.files.writeBytes(target.path(name), bytes)) std::abort();
}

// The rows as they stand, joined by "," and CR LF, without a writer's quoting or totals.
void BM_PlainCsvText(benchmark::State& state) {
    // The rows are already in memory, so the loop measures just the joining, the conversion to
    // UTF-8 and the save.
    const ReportDataSet& dataSet = writerBenchStudentList();
    const WriterBenchFolder target;
    for (auto _ : state) {
        QStringList records{dataSet.headers.join(u',')};
        for (const auto& row : dataSet.rows) {
            QStringList fields;
            for (const Json& cell : row)
                fields.push_back(fromStd(cell.get<std::string>()));
            records.push_back(fields.join(u','));
        }
        writerBenchSave(target, "plain.csv", records.join(QStringLiteral("\r\n")).toUtf8());
    }
}

void BM_CsvWriter(benchmark::State& state) {
    const WriterBenchFolder target;
    const ExcelReportEngine engine;
    for (auto _ : state)
        writerBenchSave(target, "report.csv", engine.toCsv(writerBenchStudentList()).toUtf8());
}

void BM_OdsWriter(benchmark::State& state) {
    const WriterBenchFolder target;
    const ExcelReportEngine engine;
    for (auto _ : state) {
        const auto bytes = engine.toOdsBytes(writerBenchStudentList(), QStringLiteral("Student List"));
        if (!bytes) std::abort();
        writerBenchSave(target, "report.ods", *bytes);
    }
}

void BM_XlsxWriter(benchmark::State& state) {
    const WriterBenchFolder target;
    const ExcelReportEngine engine;
    // Fixed metadata, built outside the loop, so each iteration writes the same content.
    const Json meta{{"report", "Student List"}, {"rows", writerBenchStudents}, {"generatedAt", "2026-12-17T10:00:00"}};
    for (auto _ : state) {
        const auto bytes = engine.toXlsx(writerBenchStudentList(), QStringLiteral("Student List"), meta);
        if (!bytes) std::abort();
        writerBenchSave(target, "report.xlsx", *bytes);
    }
}

void BM_PdfWriter(benchmark::State& state) {
    const WriterBenchFolder target;
    const PdfReportEngine engine;
    PdfReportOptions options;
    // With a payload set, the time also covers what the writer does for it; the plain PDF baseline
    // has no counterpart.
    options.qrPayload = QStringLiteral("report:students.list:2026-12-17T10:00:00.000");
    for (auto _ : state) {
        const auto bytes = engine.generate(writerBenchStudentList(), QStringLiteral("Morvik School ERP · student"),
                                           QStringLiteral("All students with class and status"),
                                           QStringLiteral("Student List"), options);
        if (!bytes) std::abort();
        writerBenchSave(target, "report.pdf", *bytes);
    }
}

// The cell texts alone, one line a row in the writer's font and row height, painted on A4 pages.
void BM_PlainPdfTexts(benchmark::State& state) {
    const ReportDataSet& dataSet = writerBenchStudentList();
    const WriterBenchFolder target;
    // Done ahead of the loop so that loading the fonts is not timed.
    AppFonts::ensureLoaded();
    for (auto _ : state) {
        QBuffer bytes;
        bytes.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter first and the writer after it, which completes the
            // document. The buffer is read only after the block, since before that the PDF in it
            // would be unfinished.
            QPdfWriter writer(&bytes);
            // At 72 dots per inch one unit is one point, so the positions below are points on a
            // page of about 595 by 842.
            writer.setResolution(72);
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
            QPainter painter(&writer);
            painter.setFont(pdfReportFont(8));
            // The metrics are taken for the writer as the paint device, not for a screen, so the
            // height fits the resolution set above.
            const double rowHeight = QFontMetricsF(painter.font(), &writer).height() + 10;
            // The seven columns share 539 points, 77 each: they start at x = 33, 110 and so on up
            // to 495.
            const double columnWidth = 539.0 / static_cast<double>(dataSet.headers.size());
            double y = 120;
            for (const auto& row : dataSet.rows) {
                // Checked before the row is drawn, so no row crosses the lower edge at 790. With a
                // row height of 22, rows start at 120, 142 and so on, and 30 of them fit before a
                // new page begins.
                if (y + rowHeight > 790) {
                    writer.newPage();
                    y = 120;
                }
                // The point given to drawText is the left end of the text's baseline, hence the 12
                // points below the top of the row.
                for (std::size_t column = 0; column < row.size(); ++column)
                    painter.drawText(QPointF(33 + columnWidth * static_cast<double>(column), y + 12),
                                     fromStd(row[column].get<std::string>()));
                y += rowHeight;
            }
        }
        writerBenchSave(target, "plain.pdf", bytes.data());
    }
}

// The function names become the benchmark names by which main looks up the times, so renaming one
// means changing it there as well.
BENCHMARK(BM_PlainCsvText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OdsWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XlsxWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfWriter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPdfTexts)->Unit(benchmark::kMillisecond);

// The console's report, keeping each benchmark's time per iteration for the ratios.
class WriterBenchReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only measured runs are kept, not aggregates over repetitions. The accumulated time is
        // divided by the iterations, so 0.9 s over 30 iterations is stored as 0.03 s.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> seconds;
};

// Divides the writer's time by the baseline's and prints whether it stays within the limit. The
// limit itself still passes: 48 ms against 24 ms is 2.00x and "yes" for a limit of 2. If a filter
// left either benchmark out, the line is skipped.
void printWriterBenchRatio(const WriterBenchReporter& reporter, const char* writer, const char* baseline,
                           double limit) {
    const auto measured = reporter.seconds.find(writer);
    const auto base = reporter.seconds.find(baseline);
    if (measured == reporter.seconds.end() || base == reporter.seconds.end()) return;
    const double ratio = measured->second / base->second;
    std::printf("%-18s / %-18s %7.2fx (within %gx: %s)\n", writer, baseline, ratio, limit,
                ratio <= limit ? "yes" : "NO");
}

} // namespace
} // namespace morvik

int main(int argc, char** argv) {
    morvik::WriterBenchReporter reporter;
    // A nonzero result is handed on as the exit code and no ratios are printed. They need only the
    // times kept in the reporter, so they can wait until the run has returned.
    if (const int failed = morvik::runBenchmarks<QGuiApplication>(argc, argv, &reporter)) return failed;
    morvik::printWriterBenchRatio(reporter, "BM_CsvWriter", "BM_PlainCsvText", 2);
    morvik::printWriterBenchRatio(reporter, "BM_OdsWriter", "BM_PlainCsvText", 30);
    morvik::printWriterBenchRatio(reporter, "BM_XlsxWriter", "BM_PlainCsvText", 30);
    // The PDF writer is held against two baselines: the wide limit here is against saving plain
    // text, the narrow one below against painting the same texts on pages.
    morvik::printWriterBenchRatio(reporter, "BM_PdfWriter", "BM_PlainCsvText", 400);
    morvik::printWriterBenchRatio(reporter, "BM_PdfWriter", "BM_PlainPdfTexts", 2);
    // A ratio over its limit shows as "NO" in the output but leaves the exit code at 0.
    return 0;
}
