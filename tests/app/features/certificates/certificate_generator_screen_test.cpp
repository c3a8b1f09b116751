#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"

#include "certificates_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

QStringList generatorFieldLabels(const CertificateGeneratorScreen& screen) {
    QStringList labels;
    for (const MorvikTextField* field : screen.fields())
        labels << field->label();
    return labels;
}

struct GeneratorFieldsCase {
    CertificateType type;
    QStringList typeFields;

    friend void PrintTo(const GeneratorFieldsCase& c, std::ostream* os) {
        *os << certificateTypeLabel(c.type).toStdString();
    }
};

class CertificateGeneratorFields : public ::testing::TestWithParam<GeneratorFieldsCase> {};

TEST_P(CertificateGeneratorFields, ShowsTheSearchTheRemarksAndTheFieldsOfTheType) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/generate", GetParam().type);
    const auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(generatorFieldLabels(*screen),
              QStringList({"Admission Number or Student ID", "Remarks"}) + GetParam().typeFields);
    EXPECT_EQ(certificateLabelTexts(*env.window).contains("Transfer Certificate Details"),
              GetParam().type == CertificateType::transfer);
    QStringList buttons;
    for (const QPushButton* button : env.window->findChildren<QPushButton*>())
        if (button->isVisibleTo(env.window.get())) buttons << button->text();
    EXPECT_EQ(buttons, QStringList{"Preview && Print"}) << "a button shows \"&&\" as \"&\"";
}

INSTANTIATE_TEST_SUITE_P(Types, CertificateGeneratorFields,
                         ::testing::Values(GeneratorFieldsCase{CertificateType::transfer,
                                                               {"Leaving Date", "Reason for Leaving", "Conduct"}},
                                           GeneratorFieldsCase{CertificateType::bonafide, {"Purpose"}},
                                           GeneratorFieldsCase{CertificateType::character, {"Conduct & Behaviour"}},
                                           GeneratorFieldsCase{CertificateType::study, {}},
                                           GeneratorFieldsCase{CertificateType::fee, {"Fee Paid"}},
                                           GeneratorFieldsCase{CertificateType::income, {"Annual Income"}},
                                           GeneratorFieldsCase{CertificateType::migration, {"Board / University"}}));

TEST(CertificateGeneratorScreen, FormIsAtMost500Wide) {
    CertificatesHarness env(certificatesUser(), {1400, 900});
    env.open("/dashboard/certificates/generate", CertificateType::bonafide);
    const auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    for (const MorvikTextField* field : screen->fields())
        EXPECT_LE(field->width(), CertificateGeneratorScreen::formMaxWidth);
}

// Nothing is checked or carried along: the preview shows the type's sample, whatever was typed.
TEST(CertificateGeneratorScreen, PreviewOpensTheSampleOfTheTypeOverTheForm) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/generate", CertificateType::income);
    auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    screen->fields()[0]->setText("ADM-77");
    screen->fields()[2]->setText("not a number");
    for (QPushButton* button : env.window->findChildren<QPushButton*>())
        if (button->text() == "Preview && Print") button->click();
    drainEvents();
    ASSERT_TRUE(env.page<CertificatePreviewScreen>());
    EXPECT_EQ(env.page<CertificatePreviewScreen>()->type(), CertificateType::income);
    EXPECT_EQ(env.router().stack().size(), 2u) << "pushed over the form";
    const QString shown = certificateLabelTexts(*env.window).join(" ");
    EXPECT_FALSE(shown.contains("ADM-77"));
    EXPECT_FALSE(shown.contains("not a number"));
}

} // namespace
} // namespace morvik::testing
