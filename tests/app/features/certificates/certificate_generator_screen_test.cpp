/*
 * Drives the certificate form inside a test window and checks which fields it offers for a
 * certificate type, how wide it grows and what it passes on. The type is handed over when the
 * location is opened, and the form's fields are then reached by position: the search, the remarks,
 * then those of the type. Pressing the button either opens the preview with a filled request or
 * leaves a message on the form. Students have to be put in the store by the test, as the harness
 * starts without them.
 */
#include "app/features/certificates/presentation/screens/certificate_generator_screen.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"

#include "certificates_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// Keeps the order of fields(), so comparing the result with a list checks the positions as well as
// the names. Other tests rely on those positions.
QStringList generatorFieldLabels(const CertificateGeneratorScreen& screen) {
    QStringList labels;
    for (const MorvikTextField* field : screen.fields())
        labels << field->label();
    return labels;
}

// typeFields holds what follows the two fields common to the types, in order. It is empty for a
// type that asks for nothing more.
struct GeneratorFieldsCase {
    CertificateType type;
    QStringList typeFields;

    // GoogleTest finds this function through its argument's type and uses it to print the
    // parameter, so a failure names the certificate type instead of dumping bytes.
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
    // For transfer this expects five labels, the two common ones and then three of its own; for
    // study it expects just the two.
    EXPECT_EQ(generatorFieldLabels(*screen),
              QStringList({"Admission Number or Student ID", "Remarks"}) + GetParam().typeFields);
    // Compares two booleans, so the heading must be present for transfer and absent for the other
    // types.
    EXPECT_EQ(certificateLabelTexts(*env.window).contains("Transfer Certificate Details"),
              GetParam().type == CertificateType::transfer);
    // isVisibleTo() tells whether a button would show once the window is shown. Buttons hidden
    // inside the window are left out, while the result does not depend on the window itself being
    // on screen.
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
    // The window is far wider than the limit, so fields that simply stretched to fill it would
    // fail the check.
    CertificatesHarness env(certificatesUser(), {1400, 900});
    env.open("/dashboard/certificates/generate", CertificateType::bonafide);
    const auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    for (const MorvikTextField* field : screen->fields())
        EXPECT_LE(field->width(), CertificateGeneratorScreen::formMaxWidth);
}

// Presses the button by its escaped text and then lets the queued events run, so that callers can
// look at the resulting page or message straight away.
void certificateGeneratorPreview(CertificatesHarness& env) {
    for (QPushButton* button : env.window->findChildren<QPushButton*>())
        if (button->text() == "Preview && Print") button->click();
    drainEvents();
}

// The admission number typed in the search chooses the school's student; the preview carries them and
// every typed value.
TEST(CertificateGeneratorScreen, PreviewCarriesTheChosenStudentAndTheTypedValues) {
    CertificatesHarness env;
    // The student is stored before the form opens, and the entry expected below is built from this
    // record.
    env.storeStudent(certificatesStudent());
    env.open("/dashboard/certificates/generate", CertificateType::income);
    auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->studentField()->entries(), QStringList{"Meena Iyer (ADM-7)"});
    // Listing a student does not choose it, even when it is the only one: the value stays empty
    // until something is typed.
    EXPECT_EQ(screen->studentField()->value(), std::nullopt);
    // Position 0 is the search, 1 the remarks and 2 the first field of the type, here the annual
    // income. The spaces and small letters in " adm-7 " must not keep it from matching "ADM-7".
    screen->fields()[0]->setText(" adm-7 ");
    screen->fields()[1]->setText("For the scholarship.");
    screen->fields()[2]->setText("Rs. 2,40,000/-");
    certificateGeneratorPreview(env);
    ASSERT_TRUE(env.page<CertificatePreviewScreen>());
    EXPECT_EQ(env.router().stack().size(), 2u) << "pushed over the form";
    const CertificateRequest& request = env.page<CertificatePreviewScreen>()->request();
    EXPECT_EQ(request.type, CertificateType::income);
    // Compares the whole student, so a record value that is lost or put in the wrong member on the
    // way to the preview fails here.
    EXPECT_EQ(request.student, (CertificateStudent{.name = "Meena Iyer",
                                                   .admissionNumber = "ADM-7",
                                                   .gender = "Female",
                                                   .fatherName = "Ravi Iyer",
                                                   .motherName = "Lata Iyer",
                                                   .className = "10",
                                                   .sectionName = "B",
                                                   .dateOfBirth = "15-Aug-2010"}));
    EXPECT_EQ(request.remarks, "For the scholarship.");
    EXPECT_EQ(request.field("Annual Income"), "Rs. 2,40,000/-");
    // The request can be right while the sheet is not, so the wording laid out on the sheet is
    // checked too.
    const QString shown = env.page<CertificatePreviewScreen>()->sheet()->content().body;
    EXPECT_TRUE(shown.contains("Meena Iyer (Admission No: ADM-7)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("Rs. 2,40,000/-")) << shown.toStdString();
}

TEST(CertificateGeneratorScreen, WithoutAChosenStudentThePreviewStaysClosed) {
    CertificatesHarness env;
    env.storeStudent(certificatesStudent());
    env.open("/dashboard/certificates/generate", CertificateType::study);
    auto* screen = env.page<CertificateGeneratorScreen>();
    ASSERT_TRUE(screen);
    // The stored student has the number ADM-7, so this text matches nobody and the choice stays
    // empty.
    screen->fields()[0]->setText("ADM-99");
    certificateGeneratorPreview(env);
    EXPECT_FALSE(env.page<CertificatePreviewScreen>());
    EXPECT_EQ(env.snackMessage(), "Choose the student first.");
}

TEST(CertificateGeneratorScreen, ASchoolWithoutStudentsSaysSo) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/generate", CertificateType::study);
    EXPECT_TRUE(certificateLabelTexts(*env.window).contains("No students found."));
}

} // namespace
} // namespace morvik::testing
