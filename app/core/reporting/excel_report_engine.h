#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace morvik {

struct ReportDataSet;

// Writes a report's data set as a spreadsheet: an XLSX workbook, an OpenDocument spreadsheet or CSV text.
// Stateless; whatever in a cell is not a number is written as text.
class ExcelReportEngine {
public:
    // The workbook: the data sheet named after the title, its heading row, the data rows and the totals row,
    // then a "Summary" sheet of `meta` when it holds entries. Fails with "XLSX encode failed".
    FailureOr<QByteArray> toXlsx(const ReportDataSet& dataSet, const QString& title, const Json& meta) const;

    // The ".ods" file: an OpenDocument package whose first entry "mimetype" is stored uncompressed, then
    // META-INF/manifest.xml and content.xml (odsContent).
    FailureOr<QByteArray> toOdsBytes(const ReportDataSet& dataSet, const QString& title) const;
    // The package's content document: one table (named by safeSheetName) of the heading row, the data rows
    // and the totals row; only numbers become numeric cells.
    static QByteArray odsContent(const ReportDataSet& dataSet, const QString& title);

    // The records joined by CR LF: headers, rows, then the totals record when there are totals; every field
    // made inert and quoted as CsvText writes it. The file's bytes are CsvText::fileBytes of the text.
    QString toCsv(const ReportDataSet& dataSet) const;

    // "&", "<", ">" and the double quote as XML entities; apostrophes stay.
    static QString escapeXml(const QString& text);

    // The title with every `[ ] : * ? / \` written "_", which spreadsheet programs refuse in sheet names: the
    // ODS table's name.
    static QString safeSheetName(const QString& title);
    // The XLSX data sheet's name: the safe name cut to its first 31 characters.
    static QString xlsxSheetName(const QString& title);
};

} // namespace morvik
