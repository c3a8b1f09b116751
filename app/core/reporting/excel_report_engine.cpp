/*
 * Writes one report data set as an XLSX workbook, an ODS spreadsheet or CSV text, with the headers
 * first, then the rows, then the totals if there are any. For XLSX, toXlsx has the library write a
 * file in a temporary folder, closes the workbook and reads the bytes back. For ODS the XML is put
 * together as text and packed into a zip archive, and CSV is joined from single fields. The sheet
 * writer remembers a refused cell, so that toXlsx fails instead of returning an incomplete
 * workbook.
 */
#include "app/core/reporting/excel_report_engine.h"

#include "app/core/files/csv_text.h"
#include "app/core/files/zip_archive_writer.h"
#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_value.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {

const char* const xlsxEncodeFailed = "XLSX encode failed";

// A value that has no text becomes an empty cell.
QString spreadsheetCellText(const Json& value) {
    return reportText(value).value_or(QString());
}
bool spreadsheetHasEntries(const Json& map) {
    return map.is_object() && !map.empty();
}

// The first `limit` characters (code points, as spreadsheet programs count them).
QString spreadsheetCut(const QString& text, qsizetype limit) {
    // QString counts a character beyond the 16-bit range as two units. Working on code points
    // counts it once and never cuts it in half.
    const QList<uint> characters = text.toUcs4();
    if (characters.size() <= limit) return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), limit);
}

qsizetype spreadsheetTextLength(const QString& text) {
    return text.toUcs4().size();
}

// Keeps a workbook's resources and closes (writes) it once.
class XlsxWorkbook {
public:
    // The library's own scratch files go to `scratchFolder` too.
    XlsxWorkbook(const QString& path, const QString& scratchFolder) : scratchFolder_(scratchFolder.toUtf8()) {
        lxw_workbook_options options{};
        // The options hold a bare pointer to the folder name, so its bytes live in a member that
        // outlasts the workbook, not in a temporary.
        options.tmpdir = scratchFolder_.data();
        workbook_ = workbook_new_opt(path.toUtf8().constData(), &options);
    }
    ~XlsxWorkbook() {
        // Reached with an open workbook when toXlsx returns early. Closing is what frees the
        // library's memory; the result no longer matters then.
        if (workbook_) workbook_close(workbook_);
    }
    // A copy would hold the same pointer and close the workbook twice.
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    lxw_workbook* get() const { return workbook_; }
    bool close() {
        // The library frees the workbook even when writing fails, so the pointer is cleared before
        // the result is judged, and the destructor does not close it again. Call this once, on a
        // workbook that was created.
        const lxw_error error = workbook_close(workbook_);
        workbook_ = nullptr;
        return error == LXW_NO_ERROR;
    }

private:
    QByteArray scratchFolder_;
    lxw_workbook* workbook_ = nullptr;
};

// Writes the cells of one sheet, remembering whether every write was taken.
class XlsxSheetWriter {
public:
    explicit XlsxSheetWriter(lxw_worksheet* sheet) : sheet_(sheet) {}

    void text(int row, int column, const QString& text, lxw_format* format = nullptr) {
        note(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                    text.toUtf8().constData(), format));
    }
    void number(int row, int column, double value, lxw_format* format = nullptr) {
        note(
            worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, format));
    }
    // A numeric cell when the value parses as a number (its text trimmed), else a text cell.
    void numberOrText(int row, int column, const Json& value, lxw_format* format) {
        if (const auto real = reportReal(value))
            number(row, column, *real, format);
        else
            text(row, column, spreadsheetCellText(value), format);
    }
    void width(int column, double characters) {
        note(worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), characters,
                                  nullptr));
    }
    bool allTaken() const { return allTaken_; }

private:
    // One refused write keeps the flag false for good. The library refuses, for example, a text
    // over 32,767 characters or a row beyond the sheet's limit.
    void note(lxw_error error) { allTaken_ = allTaken_ && error == LXW_NO_ERROR; }

    lxw_worksheet* sheet_;
    bool allTaken_ = true;
};

// The headers set how many columns the data rows may fill: cells past the last header are dropped,
// and a short row leaves its remaining cells blank.
void writeXlsxDataSheet(XlsxSheetWriter& sheet, const ReportDataSet& dataSet, lxw_format* heading, lxw_format* bold) {
    const auto columns = static_cast<std::size_t>(dataSet.headers.size());
    for (std::size_t column = 0; column < columns; ++column)
        sheet.text(0, static_cast<int>(column), dataSet.headers[static_cast<qsizetype>(column)], heading);
    int row = 1;
    for (const std::vector<Json>& cells : dataSet.rows) {
        for (std::size_t column = 0; column < std::min(cells.size(), columns); ++column) {
            const Json& value = cells[column];
            // Only real JSON numbers become numeric cells, so an id held as the text "007" keeps
            // its zeros. NaN and infinity have no numeric cell form and go in as text.
            if (value.is_number() && std::isfinite(value.get<double>()))
                sheet.number(row, static_cast<int>(column), value.get<double>());
            else
                sheet.text(row, static_cast<int>(column), spreadsheetCellText(value));
        }
        ++row;
    }
    // The row counter already stands just below the last data row. Totals may be numbers held as
    // text, so unlike the data cells they are parsed: "450.00" becomes the number 450.
    const std::vector<Json> totals = dataSet.totalsRow();
    for (std::size_t column = 0; column < totals.size(); ++column)
        if (!spreadsheetCellText(totals[column]).isEmpty())
            sheet.numberOrText(row, static_cast<int>(column), totals[column], bold);
    // Bounds the measuring work on long reports; a longer value after the hundredth row does not
    // widen its column.
    constexpr std::size_t measuredRows = 100;
    for (std::size_t column = 0; column < columns; ++column) {
        qsizetype longest = spreadsheetTextLength(dataSet.headers[static_cast<qsizetype>(column)]);
        for (std::size_t index = 0; index < std::min(measuredRows, dataSet.rows.size()); ++index) {
            const std::vector<Json>& cells = dataSet.rows[index];
            if (column < cells.size())
                longest = std::max(longest, spreadsheetTextLength(spreadsheetCellText(cells[column])));
        }
        // Four characters of padding, then limits at both ends: a longest text of 3 gives width 8,
        // 20 gives 24, and 60 gives 48.
        sheet.width(static_cast<int>(column), static_cast<double>(std::clamp<qsizetype>(longest + 4, 8, 48)));
    }
}

// The metadata must be a JSON object, because the keys are read from its iterator; toXlsx checks
// this before it adds the sheet.
void writeXlsxSummarySheet(XlsxSheetWriter& sheet, const Json& meta) {
    sheet.text(0, 0, QStringLiteral("Metric"));
    sheet.text(0, 1, QStringLiteral("Value"));
    int row = 1;
    for (auto it = meta.begin(); it != meta.end(); ++it, ++row) {
        sheet.text(row, 0, fromStd(it.key()));
        sheet.text(row, 1, spreadsheetCellText(it.value()));
    }
    sheet.text(row + 1, 0, QStringLiteral("Charts placeholder: embed chart images from analytics export"));
}

// Escaping happens here, so callers pass plain text; text escaped beforehand would show its
// entities in the cell.
QByteArray odsStringCell(const QString& text) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + ExcelReportEngine::escapeXml(text).toUtf8() +
           "</text:p></table:table-cell>";
}

// A number is a numeric cell; every other value, "007" and "+91 98450 12345" too, stays the text it is.
QByteArray odsDataCell(const Json& value) {
    if (!value.is_number() || !std::isfinite(value.get<double>())) return odsStringCell(spreadsheetCellText(value));
    // The same text serves as the typed value and as the displayed one, so the two cannot
    // disagree.
    const QByteArray plain = jsonValueText(value).toUtf8();
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + plain + "\"><text:p>" + plain +
           "</text:p></table:table-cell>";
}

// Writes each cell the row has, without the header limit of the XLSX sheet. A cell's column
// follows from its place in the list, so blank values must still produce a cell.
QByteArray odsRow(const std::vector<Json>& cells) {
    QByteArray row = "<table:table-row>";
    for (const Json& value : cells)
        row += odsDataCell(value);
    return row + "</table:table-row>\n";
}

// The media type of the root entry must match the archive's mimetype entry, and a further part
// added to the archive needs its own entry here.
const QByteArray odsManifest =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">\n"
    " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\n"
    " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
    "</manifest:manifest>\n";

QString csvField(const Json& value) {
    return CsvText::field(spreadsheetCellText(value));
}

// Gives one record without a line end; toCsv puts the separators between records.
QString csvRecord(const std::vector<Json>& fields) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(fields.size()));
    for (const Json& field : fields)
        texts.push_back(csvField(field));
    return texts.join(u',');
}

} // namespace

QString ExcelReportEngine::safeSheetName(const QString& title) {
    QString name = title;
    // Excel does not allow these characters in a sheet name. Each is replaced one for one, so
    // "Fees 1/2" becomes "Fees 1_2" and the length stays the same.
    for (QChar& c : name)
        if (QStringLiteral("[]:*?/\\").contains(c)) c = u'_';
    return name;
}

QString ExcelReportEngine::xlsxSheetName(const QString& title) {
    // Excel takes at most 31 characters in a sheet name, so a title of 40 loses its last 9.
    return spreadsheetCut(safeSheetName(title), 31);
}

QString ExcelReportEngine::escapeXml(const QString& text) {
    QString escaped = text;
    // The ampersand must go first. Later it would also hit the entities just written and turn
    // "&lt;" into "&amp;lt;".
    escaped.replace(u'&', QStringLiteral("&amp;"));
    escaped.replace(u'<', QStringLiteral("&lt;"));
    escaped.replace(u'>', QStringLiteral("&gt;"));
    escaped.replace(u'"', QStringLiteral("&quot;"));
    return escaped;
}

FailureOr<QByteArray> ExcelReportEngine::toXlsx(const ReportDataSet& dataSet, const QString& title,
                                                const Json& meta) const {
    // The spreadsheet library writes only files: a private folder holds the workbook until it is read back.
    const QTemporaryDir folder;
    if (!folder.isValid()) return GenericFailure(xlsxEncodeFailed);
    const QString path = folder.filePath(QStringLiteral("report.xlsx"));
    {
        // The inner block ends the workbook's life before the file is read. It is declared after
        // the folder, so an early return also closes it before the folder is removed.
        XlsxWorkbook workbook(path, folder.path());
        if (!workbook.get()) return GenericFailure(xlsxEncodeFailed);
        const QString name = xlsxSheetName(title);
        // A null name lets the library choose its default. The UTF-8 bytes are a temporary that
        // lives until the call returns.
        lxw_worksheet* dataSheet =
            workbook_add_worksheet(workbook.get(), name.isEmpty() ? nullptr : name.toUtf8().constData());
        if (!dataSheet) return GenericFailure(xlsxEncodeFailed);
        // Formats belong to the workbook and are freed with it.
        lxw_format* heading = workbook_add_format(workbook.get());
        format_set_bold(heading);
        format_set_font_color(heading, 0xFFFFFF);
        format_set_bg_color(heading, 0x1A237E);
        lxw_format* bold = workbook_add_format(workbook.get());
        format_set_bold(bold);

        XlsxSheetWriter data(dataSheet);
        writeXlsxDataSheet(data, dataSet, heading, bold);
        bool allTaken = data.allTaken();
        if (spreadsheetHasEntries(meta)) {
            lxw_worksheet* summarySheet = workbook_add_worksheet(workbook.get(), "Summary");
            if (!summarySheet) return GenericFailure(xlsxEncodeFailed);
            XlsxSheetWriter summary(summarySheet);
            writeXlsxSummarySheet(summary, meta);
            allTaken = allTaken && summary.allTaken();
        }
        // Closing is what writes the file, and it can fail by itself. A refused cell fails the
        // export even when the file was written well.
        if (!workbook.close() || !allTaken) return GenericFailure(xlsxEncodeFailed);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return GenericFailure(xlsxEncodeFailed);
    QByteArray bytes = file.readAll();
    // A finished workbook is never empty, so no bytes means that the read failed.
    if (bytes.isEmpty()) return GenericFailure(xlsxEncodeFailed);
    return bytes;
}

QByteArray ExcelReportEngine::odsContent(const ReportDataSet& dataSet, const QString& title) {
    QByteArray content;
    content += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    content += "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">\n";
    content += "<office:body><office:spreadsheet>\n";
    // The safe name can still hold an ampersand or angle bracket, as in "Fees & Dues", so it is
    // escaped as well. The 31-character cut is for XLSX alone.
    content += "<table:table table:name=\"" + escapeXml(safeSheetName(title)).toUtf8() + "\">\n";
    content += "<table:table-row>";
    for (const QString& header : dataSet.headers)
        content += odsStringCell(header);
    content += "</table:table-row>\n";
    for (const std::vector<Json>& cells : dataSet.rows)
        content += odsRow(cells);
    // Totals follow the rule of the data cells here: a total held as text stays a text cell.
    if (const std::vector<Json> totals = dataSet.totalsRow(); !totals.empty()) content += odsRow(totals);
    content += "</table:table></office:spreadsheet></office:body></office:document-content>\n";
    return content;
}

FailureOr<QByteArray> ExcelReportEngine::toOdsBytes(const ReportDataSet& dataSet, const QString& title) const {
    // The mimetype entry comes first and uncompressed, as OpenDocument asks, so that a program can
    // recognise the type from the first bytes of the archive.
    return buildZipArchive({{QStringLiteral("mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet"),
                             ZipCompression::stored},
                            {QStringLiteral("META-INF/manifest.xml"), odsManifest},
                            {QStringLiteral("content.xml"), odsContent(dataSet, title), ZipCompression::fastDeflate}});
}

QString ExcelReportEngine::toCsv(const ReportDataSet& dataSet) const {
    QStringList records;
    // Two more than the rows, for the header record and the totals.
    records.reserve(static_cast<qsizetype>(dataSet.rows.size()) + 2);
    // Headers are turned into JSON values so that they take the same path through csvRecord as the
    // data.
    std::vector<Json> headers;
    for (const QString& header : dataSet.headers)
        headers.emplace_back(toStd(header));
    records.push_back(csvRecord(headers));
    for (const std::vector<Json>& cells : dataSet.rows)
        records.push_back(csvRecord(cells));
    if (const std::vector<Json> totals = dataSet.totalsRow(); !totals.empty()) records.push_back(csvRecord(totals));
    // The line ends stand between records, with none after the last: three rows with headers and
    // totals make five records and four separators.
    return records.join(QStringLiteral("\r\n"));
}

} // namespace morvik
