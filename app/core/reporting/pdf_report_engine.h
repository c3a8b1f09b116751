#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/reporting/report_enums.h"

#include "morvik/platform/clock.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

class QDate;

namespace morvik {

struct ReportDataSet;

// What a PDF report shows besides its table.
struct PdfReportOptions {
    ReportOrientation orientation = ReportOrientation::portrait;
    // The QR code's text; empty: no QR block.
    QString qrPayload;
    // The first signature box's label; empty: no signature block.
    QString signatureLabel;
    // "dark" selects the dark palette, anything else the default one.
    QString theme = QStringLiteral("default");
    // Empty: no watermark.
    QString watermark;
    // The header's first line; empty: "School".
    QString schoolName;
    // The line under the school's name; empty: none.
    QString schoolAddress;

    bool operator==(const PdfReportOptions&) const = default;
};

// Renders a report's data set as a paginated A4 PDF document in the report font (pdfReportFont): the page header and
// footer ("Page <n> of <N>") on every page, the table with its heading row on every page it continues on, the
// totals line, the QR block, a Code 128 barcode of the first cell, the signature boxes and the watermark.
// Stateless apart from the clock that dates the pages.
class PdfReportEngine {
public:
    explicit PdfReportEngine(const Clock& clock = Clock::system()) : clock_(clock) {}

    // The document's bytes; a failure when the PDF writer cannot write it or the QR code cannot hold its
    // text. Only the barcode leaves itself out when it cannot be made.
    FailureOr<QByteArray> generate(const ReportDataSet& dataSet, const QString& footerText, const QString& subtitle,
                                   const QString& title, const PdfReportOptions& options = {}) const;

    // The date as year, month and day joined by "-", the year four digits, month and day two (2025-01-05).
    static QString formatDate(const QDate& date);

private:
    const Clock& clock_;
};

} // namespace morvik
