/*
 * Checks how reportPdfInputs turns a report definition, an optional template, a watermark and a
 * moment into the texts and options of a PDF. A single parameterized test builds the same fee
 * report for its cases and varies the sensitive flag, the template's theme and the watermark. The
 * footer, titles, orientation and QR payload therefore have fixed expected values, while the
 * signature label, watermark and theme are compared with the case.
 */
#include "app/core/reporting/report_pdf_inputs.h"

#include "app/core/reporting/report_definition.h"
#include "app/core/reporting/report_stored_records.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

struct PdfInputsCase {
    const char* name;
    bool sensitive;
    // Without a value the test passes a null template, and the expected theme is then "default".
    std::optional<QString> templateTheme;
    QString watermark;
    QString signatureLabel;
    QString theme;
};

class ReportPdfInputsOfARun : public ::testing::TestWithParam<PdfInputsCase> {};

TEST_P(ReportPdfInputsOfARun, DerivesTheWriterInputsFromTheDefinition) {
    const PdfInputsCase& c = GetParam();
    ReportDefinition definition;
    definition.id = QStringLiteral("fees.collection");
    definition.title = QStringLiteral("Fee Collection");
    definition.category = ReportCategory::feeCollection;
    definition.description = QStringLiteral("Payments received");
    definition.sensitive = c.sensitive;
    std::optional<ReportTemplate> reportTemplate;
    if (c.templateTheme) {
        reportTemplate.emplace();
        reportTemplate->theme = *c.templateTheme;
    }
    // The milliseconds reach the QR payload, which ends in 10:15:30.123 with no zone suffix.
    const QDateTime now(QDate(2025, 1, 31), QTime(10, 15, 30, 123), Qt::LocalTime);

    const ReportPdfInputs inputs =
        reportPdfInputs(definition, reportTemplate ? &*reportTemplate : nullptr, c.watermark, now);

    EXPECT_EQ(inputs.footerText, QString::fromUtf8("Morvik School ERP \u00B7 feeCollection"));
    EXPECT_EQ(inputs.subtitle, "Payments received");
    EXPECT_EQ(inputs.title, "Fee Collection");
    EXPECT_EQ(inputs.options.orientation, ReportOrientation::portrait);
    EXPECT_EQ(inputs.options.qrPayload, "report:fees.collection:2025-01-31T10:15:30.123");
    EXPECT_EQ(inputs.options.signatureLabel, c.signatureLabel);
    EXPECT_EQ(inputs.options.watermark, c.watermark);
    EXPECT_EQ(inputs.options.theme, c.theme);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportPdfInputsOfARun,
    ::testing::Values(PdfInputsCase{"sensitive", true, std::nullopt, "CONFIDENTIAL", "Prepared by", "default"},
                      PdfInputsCase{"plain", false, std::nullopt, "", "", "default"},
                      PdfInputsCase{"the template's theme", false, QStringLiteral("dark"), "DRAFT", "", "dark"}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in a case name, so "the template's
        // theme" becomes the_templates_theme.
        QString name = QString::fromLatin1(info.param.name);
        name.replace(u' ', u'_').remove(u'\'');
        return name.toStdString();
    });

} // namespace
} // namespace morvik
