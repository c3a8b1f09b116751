// Three built-in reports of a school whose names are in four scripts, with a name typed as a formula and
// codes that look like numbers, in every file format, read back the way a school opens them: pdftotext for
// the PDF, LibreOffice for the spreadsheets, the bytes themselves for the CSV.
#include "app/core/files/zip_test_reader.h"
#include "reporting_desk_fixture.h"
#include "support/pdf_reading.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>

#include <gtest/gtest.h>

#include <map>

namespace morvik {
namespace {

const char* const outputsSchool = "sunrise";
// If a writer stored this as a live formula, a spreadsheet would show the link's label, "click",
// in place of the typed text. The read-back test looks for exactly that difference.
const QString outputsFormula = QStringLiteral("=HYPERLINK(\"http://evil.example\",\"click\")");

// The school of the outputs: its profile, students in four scripts and a formula, their fees and a payroll.
void putOutputsSchool(testing::ReportingDesk& desk) {
    // The assertion sits in a lambda, so a failed put ends only that call; the remaining rows are
    // still stored.
    const auto put = [&](LocalEntityType table, Json row) { ASSERT_TRUE(desk.db.put(table, std::move(row))); };
    put(LocalEntityType::schoolProfile,
        Json{{"id", outputsSchool},
             {"schoolId", outputsSchool},
             {"payload", {{"name", "Sunrise Public School"}, {"address", "12 MG Road, Pune"}}}});
    // The first student also gets admission number 007, which would lose its zeros if a format
    // wrote it as a number.
    const std::vector<std::pair<const char*, std::string>> students{{"st1", "Zoë D'Souza"},
                                                                    {"st2", "आरव शर्मा"},
                                                                    {"st3", "હેમા પટેલ"},
                                                                    {"st4", "அனு மேனோன்"},
                                                                    {"st5", toStd(outputsFormula)}};
    for (const auto& [id, name] : students)
        put(LocalEntityType::student, Json{{"id", id},
                                           {"schoolId", outputsSchool},
                                           {"name", name},
                                           {"admissionNo", std::string(id) == "st1" ? "007" : id},
                                           {"classId", "c1"},
                                           {"status", "active"}});
    // The amounts add up to 2100 (1200.5 + 800 + 99.5), the total expected of the fee report. The
    // first fee's invoice number starts with a plus sign, so it could be taken for a number or an
    // expression.
    const std::vector<std::tuple<const char*, const char*, double>> fees{
        {"f1", "st1", 1200.5}, {"f2", "st2", 800}, {"f3", "st3", 99.5}};
    for (const auto& [id, student, amount] : fees)
        put(LocalEntityType::fee, Json{{"id", id},
                                       {"schoolId", outputsSchool},
                                       {"studentId", student},
                                       {"payload",
                                        {{"amount", amount},
                                         {"status", "paid"},
                                         {"invoiceNo", std::string(id) == "f1" ? "+91 98450 12345" : id}}}});
    // The net pay of the two payslips gives 28500.5 + 1000 = 29500.5. Gross pay differs from net
    // on both, so a total taken from the wrong column would be noticed.
    put(LocalEntityType::hrPayslip, Json{{"id", "ps1"},
                                         {"schoolId", outputsSchool},
                                         {"name", "આશા રાવ"},
                                         {"status", "paid"},
                                         {"payload", {{"employeeCode", "007"}, {"net", 28500.5}, {"gross", 30000}}}});
    put(LocalEntityType::hrPayslip, Json{{"id", "ps2"},
                                         {"schoolId", outputsSchool},
                                         {"name", "Ravi Kumar"},
                                         {"status", "paid"},
                                         {"payload", {{"employeeCode", "E-2"}, {"net", 1000}, {"gross", 1500}}}});
}

// What one report must show when read back. A null heading means the report has no total, and both
// total checks are then skipped.
struct OutputsReport {
    const char* id;
    const char* amountHeading;           // the column the total stands under; none without totals
    QString total;                       // as LibreOffice prints it
    std::vector<QString> namesReadBack;  // in every spreadsheet and the CSV
    // May be shorter than the list above: the student report leaves its Devanagari and Tamil names
    // out here, so those are checked in the spreadsheets and the CSV alone.
    std::vector<QString> namesInPdfText; // read back whole by pdftotext
    std::vector<QString> textCells;      // kept as text, not read as numbers
};

// Totals and names are worked out by hand from the stored school, so a change to its rows has to
// be repeated here.
std::vector<OutputsReport> outputsReports() {
    return {{"students.list",
             nullptr,
             {},
             {"Zoë D'Souza", "आरव शर्मा", "હેમા પટેલ", "அனு மேனோன்", outputsFormula},
             {"Zoë D'Souza", "હેમા પટેલ", outputsFormula},
             {"007"}},
            {"fees.collection",
             "Amount",
             "2100",
             {"Zoë D'Souza", "आरव शर्मा", "હેમા પટેલ"},
             {"Zoë D'Souza", "હેમા પટેલ"},
             {"+91 98450 12345"}},
            {"payroll.summary", "Net Pay", "29500.5", {"આશા રાવ", "Ravi Kumar"}, {"આશા રાવ", "Ravi Kumar"}, {"007"}}};
}

using OutputsRows = std::vector<QStringList>;

// RFC 4180 records; LibreOffice's padding of empty trailing fields dropped.
OutputsRows outputsCsvRows(const QString& csv) {
    // Starts with one empty record so that there is a row to append to before the first line end
    // is met.
    OutputsRows rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            // Inside quotes, a doubled quote stands for one quote character and both are consumed,
            // so "a""b" reads as a"b. This must be tested before the single quote, which would
            // otherwise close the field too early.
            if (c == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                // Commas and line breaks land here too while the field is quoted, so they stay
                // part of the text.
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back() << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // A carriage return followed by a line feed counts as one line end; without the skip
            // each such line would add an empty record.
            if (c == u'\r' && i + 1 < csv.size() && csv[i + 1] == u'\n') ++i;
            rows.back() << field;
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // The last field has no separator behind it. If the text ends in a line break, this adds a
    // record with one empty field, which the trimming below removes.
    rows.back() << field;
    // Rows can end up with different lengths after this, so a caller has to check the length
    // before indexing a column.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.back().isEmpty())
            row.removeLast();
    // Only blank rows at the end go; blank rows in between stay. The last row is thus one with
    // content, which the check of the total depends on.
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

// The files as LibreOffice converts them to CSV (the first sheet), by file name.
std::map<QString, QString> outputsThroughLibreOffice(const testing::TemporaryFolder& folder, const QStringList& files) {
    const QString out = folder.filePath(QStringLiteral("converted"));
    // A profile inside the temporary folder keeps the conversion apart from the user's own
    // LibreOffice settings and from an instance already running.
    QStringList arguments{QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"),
                          QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1"),
                          QStringLiteral("--outdir"),
                          out};
    // All files go into a single run, so the slow start of LibreOffice is paid once.
    for (const QString& file : files)
        arguments << folder.filePath(file);
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    std::map<QString, QString> converted;
    if (!office.waitForStarted()) {
        ADD_FAILURE() << "soffice did not start";
        return converted;
    }
    // Waits without a limit, because converting several files on a fresh profile can outlast the
    // default of 30 seconds.
    office.waitForFinished(-1);
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    for (const QString& file : files) {
        // The result is named after the input without its last suffix, so students_list_x.xlsx
        // becomes students_list_x.csv. Inputs that differ only in suffix would overwrite each
        // other here.
        QFile csv(QDir(out).filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".csv")));
        // A file that was not converted stays out of the map, so the caller can tell it from one
        // that came out empty.
        if (csv.open(QIODevice::ReadOnly)) converted[file] = QString::fromUtf8(csv.readAll());
    }
    return converted;
}

// Compares whole cells, so a stray apostrophe or a lost leading zero counts as a miss.
bool outputsRowsHold(const OutputsRows& rows, const QString& cell) {
    return std::any_of(rows.begin(), rows.end(), [&](const QStringList& row) { return row.contains(cell); });
}

// The heading row, the total's row and their columns agree: the total stands under its amount column.
void expectTotalUnderItsColumn(const OutputsRows& rows, const OutputsReport& report, const char* format) {
    SCOPED_TRACE(format);
    if (!report.amountHeading) return;
    ASSERT_FALSE(rows.empty());
    // Relies on the headings being the very first row, with nothing such as a school name above
    // them.
    const qsizetype column = rows.front().indexOf(QString::fromLatin1(report.amountHeading));
    ASSERT_GE(column, 0);
    const QStringList& last = rows.back();
    ASSERT_TRUE(last.contains(QStringLiteral("TOTAL"))) << last.join(u'|').toStdString();
    // Trailing empty cells were trimmed, so a missing total can leave the row too short to index.
    ASSERT_GT(last.size(), column) << last.join(u'|').toStdString();
    // Compared as numbers, so 2100 and 2100.00 are equal. Text that is no number converts to zero
    // and fails, as the expected totals are not zero.
    EXPECT_EQ(last[column].toDouble(), report.total.toDouble()) << last.join(u'|').toStdString();
}

class ReportOutputsTest : public ::testing::Test {
protected:
    void SetUp() override { putOutputsSchool(desk); }

    // Expects rather than asserts, since a function that returns a value cannot use the asserting
    // form. After a failure the caller gets the report's bytes if there are any, or an empty
    // array.
    QByteArray run(const char* id, ReportOutputFormat format) {
        ReportRequest request = testing::reportRequestOf(id, format);
        request.filters.schoolId = QString::fromLatin1(outputsSchool);
        const ReportResult result = testing::awaitedReport(executor.execute(request, {}, false));
        EXPECT_TRUE(result.success) << id << ": " << result.message.toStdString();
        return result.bytes.value_or(QByteArray());
    }

    // Must come before the executor, which is built from the services of this desk.
    testing::ReportingDesk desk;
    ReportExecutor executor{desk.services()};
};

// Works in two passes. The first produces each report in four formats, checks the PDF and the raw
// spreadsheet XML, and saves the spreadsheets; LibreOffice then converts them all together, and
// the second pass reads the cells of those results and of the CSV.
TEST_F(ReportOutputsTest, EveryFormatReadsBackTheSchoolsNamesTextAndTotalsWithNoLiveFormula) {
    const testing::TemporaryFolder folder;
    QStringList spreadsheets;
    std::map<QString, QByteArray> csvFiles;
    for (const OutputsReport& report : outputsReports()) {
        SCOPED_TRACE(report.id);
        // The dot of the report id is replaced, giving names such as fees_collection.
        const QString stem = QString::fromLatin1(report.id).replace(u'.', u'_');

        const testing::PdfFacts pdf = testing::readPdf(run(report.id, ReportOutputFormat::pdf));
        ASSERT_TRUE(pdf.read) << pdf.error.toStdString();
        EXPECT_TRUE(pdf.text.startsWith(QStringLiteral("Sunrise Public School"))) << pdf.text.toStdString();
        EXPECT_TRUE(pdf.text.contains(QStringLiteral("12 MG Road, Pune")));
        // In the PDF the total is looked for as heading and value together, for example
        // Amount=2100.
        if (report.amountHeading)
            EXPECT_TRUE(pdf.text.contains(QString::fromLatin1(report.amountHeading) + u'=' + report.total))
                << "the total named by its column: " << pdf.text.toStdString();
        for (const QString& name : report.namesInPdfText)
            EXPECT_TRUE(pdf.text.contains(name)) << name.toStdString() << " in " << pdf.text.toStdString();

        const QByteArray xlsx = run(report.id, ReportOutputFormat::xlsx);
        // Both spellings are needed because the formula element may carry attributes; the bare
        // prefix would also match other elements whose names begin with f.
        for (const auto& entry : testing::readZipArchive(xlsx))
            if (entry.name.startsWith(QStringLiteral("xl/worksheets/")))
                EXPECT_FALSE(entry.bytes.contains("<f>") || entry.bytes.contains("<f ")) << "a formula cell";
        const QByteArray ods = run(report.id, ReportOutputFormat::ods);
        for (const auto& entry : testing::readZipArchive(ods))
            if (entry.name == QStringLiteral("content.xml"))
                EXPECT_FALSE(entry.bytes.contains("table:formula")) << "a formula cell";
        // The endings _x and _o keep the two files apart once LibreOffice has turned both into
        // .csv.
        folder.write(stem + QStringLiteral("_x.xlsx"), xlsx);
        folder.write(stem + QStringLiteral("_o.ods"), ods);
        spreadsheets << stem + QStringLiteral("_x.xlsx") << stem + QStringLiteral("_o.ods");
        csvFiles[QString::fromLatin1(report.id)] = run(report.id, ReportOutputFormat::csv);
    }

    const std::map<QString, QString> converted = outputsThroughLibreOffice(folder, spreadsheets);
    for (const OutputsReport& report : outputsReports()) {
        SCOPED_TRACE(report.id);
        const QString stem = QString::fromLatin1(report.id).replace(u'.', u'_');
        for (const QString& file : {stem + QStringLiteral("_x.xlsx"), stem + QStringLiteral("_o.ods")}) {
            SCOPED_TRACE(file.toStdString());
            const auto sheet = converted.find(file);
            ASSERT_NE(sheet, converted.end()) << "LibreOffice read nothing";
            const OutputsRows rows = outputsCsvRows(sheet->second);
            // A formula would print what it computes ("click"), not what was typed.
            for (const QString& name : report.namesReadBack)
                EXPECT_TRUE(outputsRowsHold(rows, name)) << name.toStdString() << " in " << sheet->second.toStdString();
            for (const QString& text : report.textCells)
                EXPECT_TRUE(outputsRowsHold(rows, text)) << text.toStdString() << " in " << sheet->second.toStdString();
            EXPECT_FALSE(outputsRowsHold(rows, QStringLiteral("click")));
            expectTotalUnderItsColumn(rows, report, "spreadsheet");
        }

        const QByteArray csv = csvFiles[QString::fromLatin1(report.id)];
        ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF")) << "the byte-order mark";
        // The three bytes of the mark are cut off so that parsing starts at the first heading.
        const OutputsRows rows = outputsCsvRows(QString::fromUtf8(csv.mid(3)));
        for (const QString& name : report.namesReadBack) {
            // A CSV file has no cell types, so text that begins like a formula is expected with an
            // apostrophe in front. The spreadsheets above had to hold the same name without one.
            const QString written = name.startsWith(u'=') ? u'\'' + name : name;
            EXPECT_TRUE(outputsRowsHold(rows, written)) << written.toStdString();
        }
        for (const QString& text : report.textCells) {
            // The invoice number with the plus sign gets the same apostrophe, while 007 is
            // expected unchanged.
            const QString written = text.startsWith(u'+') ? u'\'' + text : text;
            EXPECT_TRUE(outputsRowsHold(rows, written)) << written.toStdString();
        }
        // Covers each cell of the file, headings included, and not just the names known to be
        // risky.
        for (const QStringList& row : rows)
            for (const QString& cell : row)
                EXPECT_FALSE(cell.startsWith(u'=') || cell.startsWith(u'+') || cell.startsWith(u'@'))
                    << cell.toStdString();
        expectTotalUnderItsColumn(rows, report, "csv");
    }
}

} // namespace
} // namespace morvik
