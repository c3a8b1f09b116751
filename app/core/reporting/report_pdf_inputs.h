#pragma once

#include "app/core/reporting/pdf_report_engine.h"
#include "app/core/reporting/report_school_heading.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace morvik {

struct ReportDefinition;
struct ReportTemplate;

// What a report run hands the PDF writer besides the data set (the executor's "_pdfBytes").
struct ReportPdfInputs {
    QString footerText;
    QString subtitle;
    QString title;
    PdfReportOptions options;

    bool operator==(const ReportPdfInputs&) const = default;
};

// The footer "Morvik School ERP · <category>", the definition's description and title, portrait pages, the
// template's theme (else "default"), the QR text "report:<id>:<local ISO time>", "Prepared by" on a sensitive
// report, the watermark the access rules chose and the school's name and address for the header.
ReportPdfInputs reportPdfInputs(const ReportDefinition& definition, const ReportTemplate* reportTemplate,
                                const QString& watermark, const QDateTime& now, const ReportSchoolHeading& school = {});

} // namespace morvik
