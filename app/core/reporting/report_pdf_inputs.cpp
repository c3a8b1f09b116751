/*
 * Gathers the texts and options for a report's PDF from its definition, an optional template, the
 * watermark passed in, the time and the school heading.
 */
#include "app/core/reporting/report_pdf_inputs.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_stored_records.h"

namespace morvik {

ReportPdfInputs reportPdfInputs(const ReportDefinition& definition, const ReportTemplate* reportTemplate,
                                const QString& watermark, const QDateTime& now, const ReportSchoolHeading& school) {
    ReportPdfInputs inputs;
    inputs.footerText = QStringLiteral("Morvik School ERP · ") + reportCategoryNames().name(definition.category);
    inputs.subtitle = definition.description;
    inputs.title = definition.title;
    inputs.options.orientation = ReportOrientation::portrait;
    // Only the theme is taken from the template, and a null pointer is a valid argument.
    inputs.options.theme = reportTemplate ? reportTemplate->theme : QStringLiteral("default");
    // The time is local and keeps its milliseconds, so the id "fees" gives a text that starts
    // "report:fees:" and ends like "T08:05:09.250".
    inputs.options.qrPayload =
        QStringLiteral("report:") + definition.id + u':' + now.toLocalTime().toString(Qt::ISODateWithMs);
    if (definition.sensitive) inputs.options.signatureLabel = QStringLiteral("Prepared by");
    inputs.options.watermark = watermark;
    inputs.options.schoolName = school.name;
    inputs.options.schoolAddress = school.address;
    return inputs;
}

} // namespace morvik
