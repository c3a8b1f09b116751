/*
 * Turns an ExportTable into CSV, XLSX or PDF bytes, then saves them in the documents folder or
 * hands them to the printing plugin. The three exportTo methods share one path: encode builds the
 * whole result in memory, and deliver runs only if that succeeded, so a failed encoding leaves
 * nothing in the documents folder. CSV and XLSX end in a file whose path is returned; a PDF goes
 * to the print dialog and has no path. Failures travel back as FailureOr values.
 */
#include "app/features/reports/data/export_service.h"

#include "app/core/files/csv_text.h"
#include "app/core/files/safe_file_io.h"
#include "app/core/reporting/pdf_document_fixes.h"

#include "morvik/platform/printing_plugin.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPageLayout>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>

#include <xlsxwriter.h>

#include <algorithm>

namespace morvik {

namespace {

// Quoting has to come before the join: afterwards a comma inside a cell could not be told from a
// separator.
QString csvLine(const QStringList& cells) {
    QStringList quoted;
    for (const QString& cell : cells)
        quoted << CsvText::quotedField(cell);
    return quoted.join(QLatin1Char(','));
}

// Cells are written as strings, so "007" keeps its zeros and numbers do not become numeric cells.
// The first cell the library refuses ends the row and its error is returned.
lxw_error writeXlsxRow(lxw_worksheet* sheet, lxw_row_t row, const QStringList& cells) {
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const QByteArray text = cells[column].toUtf8();
        const lxw_error written =
            worksheet_write_string(sheet, row, static_cast<lxw_col_t>(column), text.constData(), nullptr);
        if (written != LXW_NO_ERROR) return written;
    }
    return LXW_NO_ERROR;
}

Failure xlsxFailure(lxw_error error) {
    return GenericFailure(QStringLiteral("XLSX encode failed: ") + QString::fromUtf8(lxw_strerror(error)));
}

// The PDF table: three columns of a quarter, a quarter and half the width, 4 pt inside each cell.
class ExportPdfTable {
public:
    // Holds references to the writer and painter, so both must outlive the table. Only the heading
    // font is bold; it is measured separately because bold text can wrap sooner.
    ExportPdfTable(QPdfWriter& writer, QPainter& painter, const QRectF& area)
        : writer_(writer), painter_(painter), area_(area) {
        body_.setPointSizeF(9);
        head_ = body_;
        head_.setBold(true);
    }

    void draw(const QString& name, const ExportTable& table) {
        QFont heading = body_;
        heading.setPointSizeF(24);
        heading.setBold(true);
        painter_.setFont(heading);
        // The title is measured first, as a long name may wrap, and the table starts 12 points
        // below its real height.
        const QRectF title = painter_.boundingRect(QRectF(0, 0, area_.width(), area_.height()), Qt::TextWordWrap, name);
        painter_.drawText(QRectF(0, 0, area_.width(), title.height()), Qt::TextWordWrap, name);
        y_ = title.height() + 12;
        drawRow(table.headers, true);
        for (const QStringList& row : table.rows) {
            // The row is measured before drawing, so it moves to the next page whole: with 728
            // points of height, a row of 20 at 715 would end at 735 and goes over. The headings
            // are repeated there and push y_ down before the row is drawn.
            if (y_ + rowHeight(row, body_) > area_.height()) {
                writer_.newPage();
                y_ = 0;
                drawRow(table.headers, true);
            }
            drawRow(row, false);
        }
    }

private:
    static constexpr double padding = 4;

    double columnWidth(qsizetype column) const { return area_.width() * (column == 2 ? 0.5 : 0.25); }
    // Adds up the widths to the left: for an area 480 wide the columns start at 0, 120 and 240,
    // and the last is 240 wide.
    double columnLeft(qsizetype column) const {
        double left = 0;
        for (qsizetype before = 0; before < column; ++before)
            left += columnWidth(before);
        return left;
    }

    double rowHeight(const QStringList& cells, const QFont& font) const {
        // Measured against the PDF writer, not the screen, so that the sizes match what the
        // painter draws.
        const QFontMetricsF metrics(font, &writer_);
        // One line is the least height, so a row of empty cells still gets a visible box.
        double height = metrics.height();
        for (qsizetype column = 0; column < std::min<qsizetype>(cells.size(), 3); ++column) {
            // The width and wrap flags must match those in drawRow, or text would wrap differently
            // from its measure. The huge height only keeps the box from limiting the result.
            const QRectF bounds = metrics.boundingRect(QRectF(0, 0, columnWidth(column) - 2 * padding, 1e6),
                                                       Qt::TextWordWrap | Qt::TextWrapAnywhere, cells[column]);
            height = std::max(height, bounds.height());
        }
        // A cell longer than a page is cut at the page's foot.
        return std::min(height + 2 * padding, area_.height());
    }

    void drawRow(const QStringList& cells, bool heading) {
        const QFont& font = heading ? head_ : body_;
        const double height = rowHeight(cells, font);
        painter_.setFont(font);
        painter_.setPen(QPen(Qt::black, 0.5));
        // Three boxes are drawn whatever the row holds: missing cells stay empty, and cells past
        // the third are neither measured nor drawn.
        for (qsizetype column = 0; column < 3; ++column) {
            const QRectF cell(columnLeft(column), y_, columnWidth(column), height);
            // The fill comes first, since it would otherwise cover the border and text.
            if (heading) painter_.fillRect(cell, QColor(0xEE, 0xEE, 0xEE));
            painter_.drawRect(cell);
            if (column < cells.size())
                painter_.drawText(cell.adjusted(padding, padding, -padding, -padding),
                                  Qt::TextWordWrap | Qt::TextWrapAnywhere, cells[column]);
        }
        y_ += height;
    }

    QPdfWriter& writer_;
    QPainter& painter_;
    QRectF area_;
    QFont body_;
    QFont head_;
    double y_ = 0;
};

} // namespace

ExportService::ExportService(std::optional<QString> documentsFolder, const SafeFileIo& files,
                             std::shared_ptr<PrintingPlugin> printing)
    : documentsFolder_(std::move(documentsFolder)), files_(files), printing_(std::move(printing)) {}

// Lines are joined, not ended, by a line feed: headers and two rows give three lines with two
// breaks. A table without rows gives the headers alone.
QString ExportService::csvText(const ExportTable& table) {
    QStringList lines{csvLine(table.headers)};
    for (const QStringList& row : table.rows)
        lines << csvLine(row);
    return lines.join(QLatin1Char('\n'));
}

FailureOr<QByteArray> ExportService::xlsxBytes(const ExportTable& table) {
    // The library writes only files: a private folder holds the workbook until it is read back.
    const QTemporaryDir folder;
    if (!folder.isValid()) return GenericFailure(QStringLiteral("XLSX encode failed: no temporary folder"));
    const QString path = folder.filePath(QStringLiteral("export.xlsx"));
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook) return GenericFailure(QStringLiteral("XLSX encode failed"));
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    // A missing sheet is turned into an error code instead of an early return, so that the
    // workbook is still closed below.
    lxw_error error = sheet ? writeXlsxRow(sheet, 0, table.headers) : LXW_ERROR_MEMORY_MALLOC_FAILED;
    // Headers take sheet row 0, so data row 0 goes to sheet row 1. The loop stops at the first
    // error.
    for (std::size_t row = 0; error == LXW_NO_ERROR && row < table.rows.size(); ++row)
        error = writeXlsxRow(sheet, static_cast<lxw_row_t>(row + 1), table.rows[row]);
    // Closing writes the file and frees the workbook, so it is needed after a failed row too, and
    // the pointer must not be used afterwards.
    const lxw_error closed = workbook_close(workbook);
    // The row error came first and is the one reported.
    if (error != LXW_NO_ERROR) return xlsxFailure(error);
    if (closed != LXW_NO_ERROR) return xlsxFailure(closed);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        return GenericFailure(QStringLiteral("XLSX encode failed: ") + written.errorString());
    // The bytes are read before the temporary folder is removed on return; the file, declared
    // later, is closed before that.
    return written.readAll();
}

QByteArray ExportService::pdfBytes(const QString& name, const ExportTable& table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // Painter and writer live in this inner block because the PDF is complete only once
        // painting has ended; withExactA4Box below needs the finished bytes.
        QPdfWriter writer(&buffer);
        // At 72 dots to the inch one unit is one point, so the table's sizes are points.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        writer.setTitle(name);
        writer.setCreator(QStringLiteral("Morvik School ERP"));
        QPainter painter(&writer);
        // The painter's origin already lies inside the margins, so the area starts at zero. A4 is
        // about 595 points wide, and two margins of 20 mm leave about 482.
        const QRectF area(QPointF(0, 0), QSizeF(writer.pageLayout().paintRectPixels(writer.resolution()).size()));
        ExportPdfTable(writer, painter, area).draw(name, table);
    }
    return withExactA4Box(bytes);
}

FailureOr<QString> ExportService::save(const QString& fileName, const QByteArray& bytes) const {
    // An unset folder and an empty one are both refused; QDir would take an empty path as the
    // current directory.
    if (!documentsFolder_ || documentsFolder_->isEmpty())
        return GenericFailure(QStringLiteral("the documents folder is not known"));
    const QString path = QDir(*documentsFolder_).filePath(fileName);
    if (auto written = files_.writeBytes(path, bytes); !written) return written.failure();
    return QDir::toNativeSeparators(path);
}

FailureOr<QByteArray> ExportService::encode(ExportFormat format, const QString& name, const ExportTable& table) {
    switch (format) {
    case ExportFormat::csv:
        return CsvText::fileBytes(csvText(table));
    case ExportFormat::excel:
        return xlsxBytes(table);
    case ExportFormat::pdf:
        return pdfBytes(name, table);
    }
    // Reached only by a value outside the three formats.
    return GenericFailure(QStringLiteral("unknown export format"));
}

FailureOr<std::optional<QString>> ExportService::deliver(ExportFormat format, const QString& name,
                                                         const QByteArray& bytes) const {
    if (format == ExportFormat::pdf) {
        if (!printing_) return GenericFailure(QStringLiteral("there is no print dialog"));
        // Only an error counts as failure; the PrintOutcome itself is not looked at.
        const PlatformResult<PrintOutcome> printed = printing_->printPdf(name, bytes);
        if (!printed) return failureOf(printed.error());
        // An empty optional means success without a file.
        return std::optional<QString>();
    }
    auto path = save(name + (format == ExportFormat::csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx")), bytes);
    if (!path) return path.failure();
    return std::optional<QString>(*path);
}

namespace {

// Has no general definition: only the QString and void versions below can be used.
template <class Result> FailureOr<Result> exportedAs(FailureOr<std::optional<QString>> delivered);

template <> FailureOr<QString> exportedAs(FailureOr<std::optional<QString>> delivered) {
    if (!delivered) return delivered.failure();
    return delivered->value_or(QString());
}

template <> FailureOr<void> exportedAs(FailureOr<std::optional<QString>> delivered) {
    if (!delivered) return delivered.failure();
    return {};
}

// The caller names Result, which picks the exportedAs version: a path for files, nothing for a
// PDF.
template <class Result>
FailureOr<Result> exportOnce(const ExportService& service, ExportFormat format, const QString& name,
                             const ExportTable& table) {
    auto bytes = ExportService::encode(format, name, table);
    if (!bytes) return bytes.failure();
    return exportedAs<Result>(service.deliver(format, name, *bytes));
}

} // namespace

FailureOr<QString> ExportService::exportToCsv(const QString& name, const ExportTable& table) const {
    return exportOnce<QString>(*this, ExportFormat::csv, name, table);
}

FailureOr<QString> ExportService::exportToExcel(const QString& name, const ExportTable& table) const {
    return exportOnce<QString>(*this, ExportFormat::excel, name, table);
}

FailureOr<void> ExportService::exportToPdf(const QString& name, const ExportTable& table) const {
    return exportOnce<void>(*this, ExportFormat::pdf, name, table);
}

} // namespace morvik
