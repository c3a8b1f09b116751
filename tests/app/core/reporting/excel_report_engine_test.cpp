/*
 * Feeds report data sets to ExcelReportEngine and checks the CSV, XLSX and ODS it returns, both as
 * bytes and as LibreOffice reads them back. The table from spreadsheetCases gives each input with
 * its expected output. The main test looks inside the zip packages, saves them to a temporary
 * folder, converts them all in one LibreOffice run and splits the resulting CSV into records for
 * comparison. A stem built from the case's index ties a saved file to its converted sheets, so
 * both loops must build it alike. Two shorter tests cover column widths with heading styles, and a
 * sheet name that cannot be encoded.
 */
#include "app/core/reporting/excel_report_engine.h"

#include "app/core/files/zip_test_reader.h"
#include "app/core/reporting/report_definition.h"
#include "support/temporary_folder.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>

namespace morvik {
namespace {

using Rows = std::vector<QStringList>;

// One CSV text as records of fields (double quotes enclose, a doubled quote stands for one).
Rows spreadsheetTestCsvRows(const QString& csv) {
    // Starting with one empty record keeps rows.back() valid from the first character on.
    Rows rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < csv.size(); ++i) {
        const QChar c = csv[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field. For "say ""hi""" the last three quotes are read as one literal
            // quote and then the closing one, giving say "hi".
            if (c == u'"' && i + 1 < csv.size() && csv[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            // A carriage return with its line feed ends one record, not two. A line break inside
            // quotes does not get here, because the quoted branch takes it first, so "two\nlines"
            // stays one field.
            if (c == u'\r' && i + 1 < csv.size() && csv[i + 1] == u'\n') ++i;
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // The last field has no separator after it and is added here. If the text ended with a line
    // break, this adds a record of one empty field, which the trimming below empties and then
    // drops.
    rows.back().push_back(field);
    // LibreOffice fills every record to the sheet's width and ends the last one: compare without the padding.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.back().isEmpty())
            row.removeLast();
    // Only empty records at the end go. One in the middle stays as an empty list, which is why the
    // expected Summary rows hold {} before their last line.
    while (!rows.empty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

// Every file converted by LibreOffice (headless, with a profile of its own) to one CSV text per sheet, by
// "<file name>-<sheet name>". A missing LibreOffice fails the test.
std::map<QString, QString> libreOfficeSheets(const testing::TemporaryFolder& folder, const QStringList& files) {
    std::map<QString, QString> sheets;
    const QString out = folder.filePath(QStringLiteral("converted"));
    // 44 and 34 are the character codes of the comma and the double quote, the two that
    // spreadsheetTestCsvRows splits on. The closing -1 asks for every sheet, each in a CSV file of
    // its own; without it the Summary sheet would not appear beside the data sheet.
    QStringList arguments{
        QStringLiteral("-env:UserInstallation=file://") + folder.filePath(QStringLiteral("profile")),
        QStringLiteral("--headless"),
        QStringLiteral("--convert-to"),
        QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1"),
        QStringLiteral("--outdir"),
        out};
    // All files go into one run, so LibreOffice starts once for the whole table. Their base names
    // must differ, since the output names are built from them.
    for (const QString& file : files)
        arguments.push_back(folder.filePath(file));
    QProcess office;
    office.start(QStringLiteral("soffice"), arguments);
    if (!office.waitForStarted()) {
        ADD_FAILURE() << "soffice did not start (is libreoffice-calc-nogui installed?)";
        return sheets;
    }
    // The -1 waits without a limit. The default of 30 seconds could end the wait before a slow
    // conversion has written its files.
    office.waitForFinished(-1);
    // An EXPECT rather than an ASSERT, because a function that returns a value cannot use ASSERT.
    // The sheets that were written are still collected.
    EXPECT_EQ(office.exitCode(), 0) << office.readAllStandardError().toStdString();
    for (const QString& name : QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        QFile file(QDir(out).filePath(name));
        // Cutting four characters removes ".csv", so "case0x-Fee Collection.csv" is stored as
        // "case0x-Fee Collection". A file that does not open gets no entry, and the caller's
        // lookup then fails.
        if (file.open(QIODevice::ReadOnly)) sheets[name.chopped(4)] = QString::fromUtf8(file.readAll());
    }
    return sheets;
}

// Whether every XML document of the package parses.
void expectWellFormedXml(const std::vector<testing::ReadZipEntry>& entries) {
    for (const auto& entry : entries) {
        // Entries that are not XML, such as the ODS mimetype, would fail to parse and are passed
        // over.
        if (!entry.name.endsWith(QStringLiteral(".xml")) && !entry.name.endsWith(QStringLiteral(".rels"))) continue;
        QXmlStreamReader reader(entry.bytes);
        // A syntax error also makes atEnd() true, so the loop ends on broken input and the error
        // is still there to be checked.
        while (!reader.atEnd())
            reader.readNext();
        EXPECT_FALSE(reader.hasError()) << entry.name.toStdString() << ": " << reader.errorString().toStdString();
    }
}

// Returns the bytes of the first entry with this exact name. A missing entry is recorded as a
// failure and yields empty bytes, so the caller goes on and its XML readers find no cells or
// columns.
QByteArray zipEntry(const std::vector<testing::ReadZipEntry>& entries, const QString& name) {
    for (const auto& entry : entries)
        if (entry.name == name) return entry.bytes;
    ADD_FAILURE() << "no entry " << name.toStdString();
    return {};
}

// The references of a worksheet's numeric cells (those without a type, or of type "n").
QStringList xlsxNumericCells(const QByteArray& sheetXml) {
    QStringList numeric;
    QXmlStreamReader reader(sheetXml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QStringLiteral("c")) continue;
        // In a worksheet a cell without a type counts as a number, so a missing attribute is
        // treated like "n". A blank cell written only for its style would be listed too; text
        // cells carry another type and are left out.
        const auto type = reader.attributes().value(QStringLiteral("t"));
        if (type.isEmpty() || type == QStringLiteral("n"))
            numeric.push_back(reader.attributes().value(QStringLiteral("r")).toString());
    }
    return numeric;
}

// The column widths a worksheet declares, by column from 1.
std::map<int, double> xlsxColumnWidths(const QByteArray& sheetXml) {
    std::map<int, double> widths;
    QXmlStreamReader reader(sheetXml);
    while (!reader.atEnd()) {
        reader.readNext();
        // A col element can span several columns, from min to max. Only min is used as the key, so
        // a shared width shows up under the first column of its span.
        if (reader.isStartElement() && reader.name() == QStringLiteral("col"))
            widths[reader.attributes().value(QStringLiteral("min")).toInt()] =
                reader.attributes().value(QStringLiteral("width")).toDouble();
    }
    return widths;
}

// One data set with everything the three formats must make of it. XLSX and ODS have separate
// expected rows because they can differ: in the last case the fifth value "beyond", under four
// headings, is expected in the ODS but not in the XLSX. Expected rows are written without empty
// cells at their end, since spreadsheetTestCsvRows strips those.
struct SpreadsheetCase {
    const char* name;
    // The initialisers give the headings, the rows, the totals, a part left empty in all these
    // cases, and the column keys. Without keys the totals follow the label from left to right,
    // whatever their names: "TOTAL,150.5," puts the amount under student. With keys each total
    // stands in its own column, and one whose key matches no column, like "absent", is dropped.
    ReportDataSet dataSet;
    QString title;
    // Only the last case fills this, and only that case expects a Summary sheet.
    Json meta;
    // Text starting with =, +, - or @ is expected with an apostrophe in front, as in '-cmd, while
    // the text -12.5 is a number and gets none. The workbooks are expected to hold the same text
    // without the apostrophe.
    QString csv;                 // toCsv, exactly
    Rows xlsxRows;               // the data sheet as LibreOffice reads the workbook
    QString xlsxSheet;           // the data sheet's name
    // Row text that looks like a number must not appear here: "1200" in C2 of the first case is a
    // string, so only the total in B3 is listed. Totals differ, as the total given as the string
    // "10" in the second case is expected to be the numeric cell B2.
    QStringList xlsxNumbers;     // the data sheet's numeric cells
    Rows odsRows;                // the table as LibreOffice reads the package
    // Each entry is looked for as an exact piece of the UTF-8 bytes, so attribute order and
    // escaping count: R&D has to appear as R&amp;D.
    QStringList odsContentHolds; // what content.xml holds
    Rows summaryRows = {};       // the "Summary" sheet, when there is one
};

// Excel allows 31 characters in a sheet name and no slash, so the expected XLSX name is "Student
// Lifecycle _ Status Hist". The ODS table keeps all 40 characters and only has the slash replaced.
// The second title sits exactly on the limit and must not be cut.
const QString fortyCharacters = QStringLiteral("Student Lifecycle / Status History, 2026");
const QString thirtyOneCharacters = QStringLiteral("Fee Collection by Class 2025-26");

// A case's position becomes part of its file names, the first being case0. Titles may therefore
// repeat between cases without their converted sheets colliding.
std::vector<SpreadsheetCase> spreadsheetCases() {
    return {
        {"text 1200 and the totals row under the second heading",
         {{"id", "student", "amount"}, {{"1", "Asha", "1200"}}, {{"amount", 150.5}, {"_label", "TOTAL"}}, {}, {}},
         QStringLiteral("Fee Collection"),
         {},
         QStringLiteral("id,student,amount\r\n1,Asha,1200\r\nTOTAL,150.5,"),
         {{"id", "student", "amount"}, {"1", "Asha", "1200"}, {"TOTAL", "150.5"}},
         QStringLiteral("Fee Collection"),
         {QStringLiteral("B3")},
         {{"id", "student", "amount"}, {"1", "Asha", "1200"}, {"TOTAL", "150.5"}},
         {QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>1200</text:p></table:table-cell>")}},
        {"no rows: the totals row is the second row",
         {{"id", "amount"}, {}, {{"_label", "NET"}, {"amount", "10"}}, {}, {}},
         QStringLiteral("Empty"),
         {},
         QStringLiteral("id,amount\r\nNET,10"),
         {{"id", "amount"}, {"NET", "10"}},
         QStringLiteral("Empty"),
         {QStringLiteral("B2")},
         {{"id", "amount"}, {"NET", "10"}},
         {}},
        {"with its column keys each total stands under its own column, the label in the first free one",
         {{"Amount", "Student", "Paid"},
          {{1200, "Asha", 1000}, {300.5, "Ravi", 0}},
          {{"_label", "TOTAL"}, {"amount", 1500.5}, {"paid", 1000}, {"absent", 7}},
          {},
          {"amount", "student", "paid"}},
         QStringLiteral("Keyed"),
         {},
         QStringLiteral("Amount,Student,Paid\r\n1200,Asha,1000\r\n300.5,Ravi,0\r\n1500.5,TOTAL,1000"),
         {{"Amount", "Student", "Paid"}, {"1200", "Asha", "1000"}, {"300.5", "Ravi", "0"}, {"1500.5", "TOTAL", "1000"}},
         QStringLiteral("Keyed"),
         {QStringLiteral("A2"), QStringLiteral("C2"), QStringLiteral("A3"), QStringLiteral("C3"), QStringLiteral("A4"),
          QStringLiteral("C4")},
         {{"Amount", "Student", "Paid"}, {"1200", "Asha", "1000"}, {"300.5", "Ravi", "0"}, {"1500.5", "TOTAL", "1000"}},
         {}},
        {"a formula, a phone number and a leading zero stay text; a negative number stays a number",
         {{"Name", "Phone", "Code", "Balance"},
          {{"=HYPERLINK(\"http://evil.example\",\"click\")", "+91 98450 12345", "007", -250},
           {"@SUM(A1)", "-cmd", "=1+1", "-12.5"}},
          {},
          {},
          {}},
         QStringLiteral("Inert"),
         {},
         QStringLiteral("Name,Phone,Code,Balance\r\n\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"click\"\")\","
                        "'+91 98450 12345,007,-250\r\n'@SUM(A1),'-cmd,'=1+1,-12.5"),
         {{"Name", "Phone", "Code", "Balance"},
          {"=HYPERLINK(\"http://evil.example\",\"click\")", "+91 98450 12345", "007", "-250"},
          {"@SUM(A1)", "-cmd", "=1+1", "-12.5"}},
         QStringLiteral("Inert"),
         {QStringLiteral("D2")},
         {{"Name", "Phone", "Code", "Balance"},
          {"=HYPERLINK(\"http://evil.example\",\"click\")", "+91 98450 12345", "007", "-250"},
          {"@SUM(A1)", "-cmd", "=1+1", "-12.5"}},
         {QStringLiteral("office:value-type=\"string\"><text:p>007</text:p>"),
          QStringLiteral("office:value-type=\"string\"><text:p>+91 98450 12345</text:p>"),
          QStringLiteral("office:value-type=\"float\" office:value=\"-250\"")}},
        {"a title of 40 characters names the sheet with its first 31, slash replaced",
         {{"Student"}, {{"S-1"}}, {}, {}, {}},
         fortyCharacters,
         {},
         QStringLiteral("Student\r\nS-1"),
         {{"Student"}, {"S-1"}},
         QStringLiteral("Student Lifecycle _ Status Hist"),
         {},
         {{"Student"}, {"S-1"}},
         {QStringLiteral("table:name=\"Student Lifecycle _ Status History, 2026\"")}},
        {"a title of exactly 31 characters names the sheet whole",
         {{"Class"}, {{"VII"}}, {}, {}, {}},
         thirtyOneCharacters,
         {},
         QStringLiteral("Class\r\nVII"),
         {{"Class"}, {"VII"}},
         thirtyOneCharacters,
         {},
         {{"Class"}, {"VII"}},
         {}},
        {"R&D, an apostrophe and 07",
         {{"R&D", "name", "code"}, {{"x<y", "O'Brien", "07"}}, {}, {}, {}},
         QStringLiteral("R&D \"Lab\""),
         {},
         QStringLiteral("R&D,name,code\r\nx<y,O'Brien,07"),
         {{"R&D", "name", "code"}, {"x<y", "O'Brien", "07"}},
         QStringLiteral("R&D \"Lab\""),
         {},
         {{"R&D", "name", "code"}, {"x<y", "O'Brien", "07"}},
         {QStringLiteral("<text:p>R&amp;D</text:p>"), QStringLiteral("<text:p>x&lt;y</text:p>"),
          QStringLiteral("<text:p>O'Brien</text:p>"), QStringLiteral("table:name=\"R&amp;D &quot;Lab&quot;\""),
          QStringLiteral("office:value-type=\"string\"><text:p>07</text:p>")}},
        {"CSV quoting: comma, quote, trailing blank, line feed",
         {{"a", "b", "c", "d"}, {{"Rao, Ananya", "say \"hi\"", "trail ", "two\nlines"}}, {}, {}, {}},
         QStringLiteral("Quoting"),
         {},
         QStringLiteral("a,b,c,d\r\n\"Rao, Ananya\",\"say \"\"hi\"\"\",\"trail \",\"two\nlines\""),
         {{"a", "b", "c", "d"}, {"Rao, Ananya", "say \"hi\"", "trail ", "two\nlines"}},
         QStringLiteral("Quoting"),
         {},
         {{"a", "b", "c", "d"}, {"Rao, Ananya", "say \"hi\"", "trail ", "two\nlines"}},
         {}},
        {"numbers, null, a flag and more cells than headers; a total of 150.0 prints 150.0",
         {{"n", "real", "none", "flag"},
          {{3, 2.5, nullptr, true, "beyond"}},
          {{"_label", "SUM"}, {"n", 150.0}, {"real", "text"}, {"none", 1}, {"flag", 2}},
          {},
          {}},
         QStringLiteral("Numbers"),
         {{"report", "Numbers"}, {"rows", 1}, {"generatedAt", "2025-01-31T10:15:30.123"}},
         QStringLiteral("n,real,none,flag\r\n3,2.5,,true,beyond\r\nSUM,150.0,text,1"),
         {{"n", "real", "none", "flag"}, {"3", "2.5", "", "true"}, {"SUM", "150", "text", "1"}},
         QStringLiteral("Numbers"),
         {QStringLiteral("A2"), QStringLiteral("B2"), QStringLiteral("B3"), QStringLiteral("D3")},
         {{"n", "real", "none", "flag"}, {"3", "2.5", "", "true", "beyond"}, {"SUM", "150", "text", "1"}},
         {QStringLiteral("office:value=\"2.5\"><text:p>2.5</text:p>")},
         {{"Metric", "Value"},
          {"report", "Numbers"},
          {"rows", "1"},
          {"generatedAt", "2025-01-31T10:15:30.123"},
          {},
          {"Charts placeholder: embed chart images from analytics export"}}},
    };
}

// Works in two passes around a single conversion: the first checks the raw output and saves it,
// the second compares what LibreOffice read. A failed ASSERT in the first pass ends the test
// before anything is converted.
TEST(ExcelReportEngine, WritesEveryDataSetAsCsvXlsxAndOdsThatLibreOfficeReadsBack) {
    const ExcelReportEngine engine;
    const testing::TemporaryFolder folder;
    const std::vector<SpreadsheetCase> cases = spreadsheetCases();
    QStringList files;
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const SpreadsheetCase& c = cases[index];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(engine.toCsv(c.dataSet), c.csv);

        const auto xlsx = engine.toXlsx(c.dataSet, c.title, c.meta);
        ASSERT_TRUE(xlsx) << xlsx.failure().message.toStdString();
        const auto workbook = testing::readZipArchive(*xlsx);
        expectWellFormedXml(workbook);
        // The data sheet is looked for as sheet1.xml, so it has to come before the Summary sheet
        // in the workbook.
        EXPECT_EQ(xlsxNumericCells(zipEntry(workbook, QStringLiteral("xl/worksheets/sheet1.xml"))), c.xlsxNumbers);

        // The slice at 30 for 54 bytes relies on the zip layout: a local header has 30 fixed
        // bytes, then comes the 8-character name "mimetype", then the 46-character type. It
        // matches only if that entry is first, is stored uncompressed and has no extra field.
        const auto ods = engine.toOdsBytes(c.dataSet, c.title);
        ASSERT_TRUE(ods) << ods.failure().message.toStdString();
        // The package's type stands where file-type readers look for it.
        EXPECT_EQ(ods->mid(30, 54), "mimetypeapplication/vnd.oasis.opendocument.spreadsheet");
        const auto package = testing::readZipArchive(*ods);
        // An ASSERT, because the lines below index entries 0 to 2.
        ASSERT_EQ(package.size(), 3u);
        EXPECT_EQ(package[0].name, "mimetype");
        EXPECT_EQ(package[0].compression, ZIP_CM_STORE);
        EXPECT_EQ(package[0].bytes, "application/vnd.oasis.opendocument.spreadsheet");
        EXPECT_EQ(package[1].name, "META-INF/manifest.xml");
        EXPECT_EQ(package[2].name, "content.xml");
        // The packaged content must equal what odsContent returns for the same input, so the
        // fragments checked below hold for both.
        EXPECT_EQ(package[2].bytes, ExcelReportEngine::odsContent(c.dataSet, c.title));
        expectWellFormedXml(package);
        for (const QString& fragment : c.odsContentHolds)
            EXPECT_TRUE(package[2].bytes.contains(fragment.toUtf8())) << fragment.toStdString();

        // The letters x and o keep the two files of a case apart. Both convert to names made of
        // base name and sheet name, and with a shared stem the "Fee Collection" sheets would
        // overwrite each other.
        const QString stem = QStringLiteral("case%1").arg(index);
        folder.write(stem + QStringLiteral("x.xlsx"), *xlsx);
        folder.write(stem + QStringLiteral("o.ods"), *ods);
        files << stem + QStringLiteral("x.xlsx") << stem + QStringLiteral("o.ods");
    }

    const std::map<QString, QString> sheets = libreOfficeSheets(folder, files);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const SpreadsheetCase& c = cases[index];
        SCOPED_TRACE(c.name);
        const QString stem = QStringLiteral("case%1").arg(index);
        // The sheet name is part of the key, so a workbook with the right cells under a wrong name
        // fails here, before any rows are compared.
        const auto xlsxSheet = sheets.find(stem + QStringLiteral("x-") + c.xlsxSheet);
        ASSERT_NE(xlsxSheet, sheets.end()) << "LibreOffice read no sheet " << c.xlsxSheet.toStdString();
        EXPECT_EQ(spreadsheetTestCsvRows(xlsxSheet->second), c.xlsxRows);
        const auto summary = sheets.find(stem + QStringLiteral("x-Summary"));
        // Checks both directions: a Summary sheet that is missing and one that nobody expected
        // each fail.
        EXPECT_EQ(summary != sheets.end(), !c.summaryRows.empty());
        if (summary != sheets.end()) EXPECT_EQ(spreadsheetTestCsvRows(summary->second), c.summaryRows);
        const auto odsSheet = sheets.find(stem + QStringLiteral("o-") + ExcelReportEngine::safeSheetName(c.title));
        ASSERT_NE(odsSheet, sheets.end()) << "LibreOffice read no table " << c.title.toStdString();
        EXPECT_EQ(spreadsheetTestCsvRows(odsSheet->second), c.odsRows);
    }
}

TEST(ExcelReportEngine, StylesTheHeadingAndSizesColumnsFromTheFirstHundredRows) {
    // Each column tests one point about widths. "Admission Number" is a heading longer than its
    // values, the 60-character note is wide enough to be held at 48, and the 30-character remark
    // comes only in row 101.
    ReportDataSet dataSet;
    dataSet.headers = {"id", "Admission Number", "note", "remark"};
    for (int i = 0; i < 100; ++i)
        dataSet.rows.push_back({i, "ADM1", QString(60, u'n').toStdString(), "ok"});
    // Row 101 is not measured.
    dataSet.rows.push_back({1, "ADM1", "x", QString(30, u'r').toStdString()});

    const auto xlsx = ExcelReportEngine().toXlsx(dataSet, QStringLiteral("Widths"), Json::object());
    ASSERT_TRUE(xlsx) << xlsx.failure().message.toStdString();
    const auto workbook = testing::readZipArchive(*xlsx);
    // The writer stores a width as the characters plus the cell's padding of 5/7 of a character.
    std::map<int, int> widths;
    // The cast drops the padding, so a stored 20.71 compares as 20.
    for (const auto& [column, width] : xlsxColumnWidths(zipEntry(workbook, QStringLiteral("xl/worksheets/sheet1.xml"))))
        widths[column] = static_cast<int>(width);
    // These values fit the longest text plus four, held between 8 and 48: "Admission Number" has
    // 16 characters and gives 20, "remark" has 6 and gives 10. If row 101 were measured, the last
    // column would be wider than 10.
    EXPECT_EQ(widths, (std::map<int, int>{{1, 8}, {2, 20}, {3, 48}, {4, 10}}));
    const QByteArray styles = zipEntry(workbook, QStringLiteral("xl/styles.xml"));
    // The colours are written as alpha, red, green, blue, hence the leading FF. These checks show
    // that the styles exist in the workbook, not which cells use them.
    EXPECT_TRUE(styles.contains("FF1A237E")) << "the heading fill";
    EXPECT_TRUE(styles.contains("FFFFFFFF")) << "the heading font colour";
    EXPECT_TRUE(styles.contains("<b/>")) << "bold heading and totals";
}

TEST(ExcelReportEngine, AWorkbookThatCannotBeEncodedIsAFailure) {
    ReportDataSet dataSet;
    dataSet.headers = {"id"};
    // A sheet name may not begin with an apostrophe.
    const auto xlsx = ExcelReportEngine().toXlsx(dataSet, QStringLiteral("'Quoted"), Json::object());
    // An ASSERT, because the failure is read on the next line and exists only if the result holds
    // no workbook.
    ASSERT_FALSE(xlsx);
    EXPECT_EQ(xlsx.failure().message, "XLSX encode failed");
}

} // namespace
} // namespace morvik
