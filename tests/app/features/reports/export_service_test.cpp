#include "app/features/reports/data/export_service.h"

#include "app/core/files/safe_file_io.h"

#include "support/memory_printing_plugin.h"
#include "support/pdf_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <zip.h>

namespace morvik::testing {
namespace {

// The cells cover what breaks naive writers: a comma, inner quotes, a line feed with a trailing
// space, non-ASCII letters and braces. With the heading row this makes 3 x 3 = 9 cells, the count
// the workbook test relies on.
const ExportTable reportsExportSample{{"ID", "Date", "Details"},
                                      {{"a,b", "say \"hi\"", "two\nlines "}, {"ünï", "-", "{}"}}};

TEST(ExportServiceCsv, QuotesEveryCellAndJoinsLinesByLineFeeds) {
    EXPECT_EQ(ExportService::csvText(reportsExportSample),
              "\"ID\",\"Date\",\"Details\"\n\"a,b\",\"say \"\"hi\"\"\",\"two\nlines \"\n\"ünï\",\"-\",\"{}\"");
    // A cell typed as a formula reaches the file as text.
    const ExportTable typed{{"Name", "Phone"}, {{"=HYPERLINK(\"http://evil.example\")", "+91 98450 12345"}}};
    // Cells starting with = or + gain an apostrophe inside the quotes, so a spreadsheet doesn't
    // evaluate them. The lone "-" in the sample above stays unchanged.
    EXPECT_EQ(ExportService::csvText(typed),
              "\"Name\",\"Phone\"\n\"'=HYPERLINK(\"\"http://evil.example\"\")\",\"'+91 98450 12345\"");
}

TEST(ExportServiceCsv, WritesUtf8IntoTheDocumentsFolderReplacingAnEarlierExport) {
    TemporaryFolder folder;
    const SafeFileIo files;
    const ExportService service(folder.path(), files, nullptr);
    folder.write("Fee Reports.csv", "old");
    const auto path = service.exportToCsv("Fee Reports", reportsExportSample);
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, QDir::toNativeSeparators(folder.filePath("Fee Reports.csv")));
    // The three leading bytes are the UTF-8 byte order mark, which lets Excel recognise the
    // encoding of "ünï". They belong to the file only; csvText doesn't return them.
    EXPECT_EQ(folder.read("Fee Reports.csv"), "\xEF\xBB\xBF" + ExportService::csvText(reportsExportSample).toUtf8());
}

// The atomic writer keeps the earlier export whole and leaves no temporary file behind.
TEST(ExportServiceCsv, AFailedWriteLeavesNoPartialFile) {
    TemporaryFolder folder;
    // Refusing both rename and copy blocks either way of putting the new content in place, while
    // earlier steps still run.
    const SafeFileIo files(
        [](AtomicWriteStep step) { return step != AtomicWriteStep::rename && step != AtomicWriteStep::copy; });
    const ExportService service(folder.path(), files, nullptr);
    folder.write("Fee Reports.csv", "earlier export");
    EXPECT_FALSE(service.exportToCsv("Fee Reports", reportsExportSample));
    EXPECT_EQ(folder.read("Fee Reports.csv"), "earlier export");
    // Hidden files are listed too, so a leftover temporary file with a dot name would also fail
    // the test.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Fee Reports.csv"});
}

TEST(ExportServiceCsv, WithoutADocumentsFolderNothingIsWritten) {
    const SafeFileIo files;
    const auto path = ExportService(std::nullopt, files, nullptr).exportToCsv("Fee Reports", reportsExportSample);
    ASSERT_FALSE(path);
    EXPECT_EQ(path.failure().message, "the documents folder is not known");
}

// Returns the unpacked bytes of one archive entry, or an empty array when the archive doesn't open
// or the name is absent.
QByteArray reportsZipEntry(const QByteArray& archive, const char* name) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer owned by the caller, so the archive must outlive the zip handle.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), archive.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    QByteArray bytes;
    if (zip) {
        zip_stat_t stat;
        if (zip_stat(zip, name, 0, &stat) == 0) {
            if (zip_file_t* file = zip_fopen(zip, name, 0)) {
                bytes.resize(static_cast<qsizetype>(stat.size));
                zip_fread(file, bytes.data(), stat.size);
                zip_fclose(file);
            }
        }
        // An opened archive owns its source and releases it on closing. Only when opening fails
        // does the source still need freeing, hence the separate branch below.
        zip_close(zip);
    } else if (source) {
        zip_source_free(source);
    }
    zip_error_fini(&error);
    return bytes;
}

TEST(ExportServiceExcel, WritesEveryCellAsTextOnTheFirstSheet) {
    const auto bytes = ExportService::xlsxBytes(reportsExportSample);
    ASSERT_TRUE(bytes) << bytes.failure().message.toStdString();
    const QByteArray sheet = reportsZipEntry(*bytes, "xl/worksheets/sheet1.xml");
    const QByteArray strings = reportsZipEntry(*bytes, "xl/sharedStrings.xml");
    ASSERT_FALSE(sheet.isEmpty());
    // Every cell is a shared text: nine of them, in rows 1 to 3 from column A.
    EXPECT_EQ(sheet.count("t=\"s\""), 9);
    EXPECT_TRUE(sheet.contains("r=\"A1\"") && sheet.contains("r=\"C3\""));
    for (const char* text : {"ID", "Date", "Details", "a,b", "say \"hi\"", "ünï"}) {
        // XML may hold a quote in text either as an entity or as it is, so both spellings are
        // accepted.
        QString escaped = QString::fromUtf8(text);
        escaped.replace("\"", "&quot;");
        EXPECT_TRUE(strings.contains(escaped.toUtf8()) || strings.contains(text)) << text;
    }
    EXPECT_TRUE(reportsZipEntry(*bytes, "xl/workbook.xml").contains("name=\"Sheet1\""));
}

TEST(ExportServicePdf, HandsAnA4DocumentToThePrintDialog) {
    const auto printing = std::make_shared<MemoryPrintingPlugin>();
    const SafeFileIo files;
    const ExportService service(std::nullopt, files, printing);
    // The 2 sample rows plus 120 more make 122, too many for a single A4 page.
    ExportTable many = reportsExportSample;
    for (int i = 0; i < 120; ++i)
        many.rows.push_back({QString::number(i), "-", "{amount: 10}"});
    ASSERT_TRUE(service.exportToPdf("Fee Reports", many));
    ASSERT_EQ(printing->jobs.size(), 1u);
    EXPECT_EQ(printing->jobs.front().name, "Fee Reports");
    const PdfFacts pdf = readPdf(printing->jobs.front().pdf);
    ASSERT_TRUE(pdf.read) << pdf.error.toStdString();
    EXPECT_EQ(pdf.pageSize, "595.28 x 841.89 pts (A4)");
    // The rows run onto further pages, each under the heading row.
    EXPECT_GE(pdf.pages, 2);
    // "Details" stands only in the heading row, so its count equals the page count when each page
    // repeats that row.
    EXPECT_EQ(pdf.text.count("Details"), pdf.pages);
    EXPECT_TRUE(pdf.text.contains("Fee Reports"));
    EXPECT_TRUE(pdf.text.contains("say \"hi\""));
    // 119 is the first cell of the last row, showing that the table is printed to its end.
    EXPECT_TRUE(pdf.text.contains("119"));
}

struct ReportsPrintAnswerCase {
    const char* name;
    PlatformResult<PrintOutcome> answer;
    bool succeeds;
};

class ExportServicePrintAnswer : public ::testing::TestWithParam<ReportsPrintAnswerCase> {};

// A cancelled dialog is no failure; a failed printer is.
TEST_P(ExportServicePrintAnswer, ReportsOnlyFailures) {
    const auto printing = std::make_shared<MemoryPrintingPlugin>();
    // The dialog's answer must be set before the export, which asks for it during the call.
    printing->answer = GetParam().answer;
    const SafeFileIo files;
    EXPECT_EQ(bool(ExportService(std::nullopt, files, printing).exportToPdf("Fee Reports", reportsExportSample)),
              GetParam().succeeds)
        << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportServicePrintAnswer,
                         ::testing::Values(ReportsPrintAnswerCase{"cancelled", PrintOutcome::cancelled, true},
                                           ReportsPrintAnswerCase{"printer failed",
                                                                  PlatformError(QStringLiteral("unavailable"), {}),
                                                                  false}));

TEST(ExportServicePdf, WithoutAPrintDialogTheExportFails) {
    const SafeFileIo files;
    EXPECT_FALSE(ExportService(std::nullopt, files, nullptr).exportToPdf("Fee Reports", reportsExportSample));
}

} // namespace
} // namespace morvik::testing
