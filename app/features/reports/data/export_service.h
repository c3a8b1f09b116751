#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/reports/data/export_table.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace morvik {

class PrintingPlugin;
class SafeFileIo;

// Writes an export table to "<name>.csv" or "<name>.xlsx" in the user's documents folder (atomically,
// replacing an earlier export of the same name, so a failed export leaves no partial file), or hands it
// to the print dialog as an A4 PDF.
class ExportService {
public:
    ExportService(std::optional<QString> documentsFolder, const SafeFileIo& files,
                  std::shared_ptr<PrintingPlugin> printing);

    // The written file's path.
    FailureOr<QString> exportToCsv(const QString& name, const ExportTable& table) const;
    FailureOr<QString> exportToExcel(const QString& name, const ExportTable& table) const;
    // A job the user cancels in the dialog is no failure.
    FailureOr<void> exportToPdf(const QString& name, const ExportTable& table) const;

    // The two halves of an export, so that the encoding (pure work on a copy of the table) can run away
    // from the event loop: the document's bytes, then the file written (its path) or the print job (none).
    static FailureOr<QByteArray> encode(ExportFormat format, const QString& name, const ExportTable& table);
    FailureOr<std::optional<QString>> deliver(ExportFormat format, const QString& name, const QByteArray& bytes) const;

    // Every cell made inert and in double quotes with its quotes doubled (CsvText::quotedField), cells joined
    // by ",", lines by "\n", none after the last. The file holds it as CsvText::fileBytes.
    static QString csvText(const ExportTable& table);
    // The workbook's default first sheet: the headers in row 1, each row below as text cells.
    static FailureOr<QByteArray> xlsxBytes(const ExportTable& table);
    // A4 with 2 cm margins: `name` as a 24 pt bold heading, then the table, its heading row on every page.
    static QByteArray pdfBytes(const QString& name, const ExportTable& table);

private:
    FailureOr<QString> save(const QString& fileName, const QByteArray& bytes) const;

    std::optional<QString> documentsFolder_;
    const SafeFileIo& files_;
    std::shared_ptr<PrintingPlugin> printing_;
};

} // namespace morvik
