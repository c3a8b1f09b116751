#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"

#include "app/core/presentation/sample_mark.h"
#include "app/features/certificates/presentation/widgets/certificate_sheet.h"

#include "certificates_harness.h"
#include "support/pdf_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

QString certificateSheetText(const CertificateSheet& sheet, const char* name) {
    const auto* label = sheet.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

QString certificateBodyOf(const CertificateSheet& sheet) {
    const auto* body = sheet.findChild<QLabel*>(QStringLiteral("certificateBody"));
    return body ? body->accessibleDescription() : QString();
}

QPushButton* certificatePreviewButton(CertificatesHarness& env, const QString& text) {
    for (QPushButton* button : env.page<CertificatePreviewScreen>()->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// The first page of `pdf` as poppler's pdftoppm paints it at 36 dots per inch; a null image when it cannot.
QImage certificatePageImage(const QByteArray& pdf) {
    TemporaryFolder folder;
    folder.write(QStringLiteral("sheet.pdf"), pdf);
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    folder.filePath(QStringLiteral("sheet.pdf")), folder.filePath(QStringLiteral("page"))});
    if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) return {};
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

// How many pixels are clearly red: on the sheet only the sample mark is.
int reddishPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() - pixel.green() > 24 && pixel.red() - pixel.blue() > 24) ++count;
        }
    return count;
}

struct CertificateSheetCase {
    CertificateType type;
    const char* title;
    const char* bodyAfterStudent; // what follows the sample student's name, or a part of the body
};

class CertificateSheetTexts : public ::testing::TestWithParam<CertificateSheetCase> {};

TEST_P(CertificateSheetTexts, LaysOutTheSampleOfTheTypeOnAnA4Sheet) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview", GetParam().type);
    ASSERT_TRUE(env.page<CertificatePreviewScreen>());
    const CertificateSheet* sheet = env.page<CertificatePreviewScreen>()->sheet();
    EXPECT_EQ(sheet->size(), QSize(595, 842));
    EXPECT_EQ(certificateSheetText(*sheet, "schoolName"), "XYZ PUBLIC SCHOOL");
    EXPECT_EQ(certificateSheetText(*sheet, "schoolAddress"), "123 Main Street, New Delhi - 110001");
    EXPECT_EQ(certificateSheetText(*sheet, "affiliation"), "Affiliated to CBSE, Affiliation No. 1234567");
    EXPECT_EQ(certificateSheetText(*sheet, "certificateTitle"), QString::fromLatin1(GetParam().title));
    EXPECT_EQ(certificateSheetText(*sheet, "certificateNumber"), "Certificate No: CERT-2026-001");
    EXPECT_EQ(certificateSheetText(*sheet, "certificateDate"), "Date: 2026-06-01");
    const QString body = certificateBodyOf(*sheet);
    EXPECT_TRUE(body.startsWith("This is to certify that ")) << body.toStdString();
    EXPECT_TRUE(body.contains(QString::fromLatin1(GetParam().bodyAfterStudent))) << body.toStdString();
    const auto* mark = sheet->findChild<SampleMark*>();
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->isVisibleTo(env.window.get()));
    EXPECT_EQ(mark->geometry(), sheet->rect());
}

INSTANTIATE_TEST_SUITE_P(
    Types, CertificateSheetTexts,
    ::testing::Values(
        CertificateSheetCase{CertificateType::transfer, "TRANSFER CERTIFICATE",
                             " (Admission No: ADM-1234), son of Mr. "},
        CertificateSheetCase{CertificateType::bonafide, "BONAFIDE CERTIFICATE",
                             " (Admission No: ADM-1234) is a bonafide student of our school studying in Class 10 "
                             "Section A for the academic session 2025-2026."},
        CertificateSheetCase{CertificateType::character, "CHARACTER CERTIFICATE",
                             " has been a student of our school. During his stay,"},
        CertificateSheetCase{CertificateType::study, "STUDY CERTIFICATE",
                             " is a bonafide student of XYZ Public School, currently studying in Class 10 during the "
                             "academic session 2025-2026."},
        CertificateSheetCase{CertificateType::fee, "FEE CERTIFICATE", "This is to certify that Master "},
        CertificateSheetCase{CertificateType::income, "INCOME CERTIFICATE",
                             "This is to certify that the annual income of Mr. "},
        CertificateSheetCase{CertificateType::migration, "MIGRATION CERTIFICATE",
                             ", has passed the Class 10 examination in the year 2026."}));

TEST(CertificatePreviewScreen, IsDatedTheDayItOpensWithTheSameNumber) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview", CertificateType::study);
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateDate"),
              "Date: 2026-06-01");
    env.clock_.set(QDateTime(QDate(2026, 12, 14), QTime(23, 59)));
    env.open("/dashboard/certificates/preview", CertificateType::study);
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateDate"),
              "Date: 2026-12-14");
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateNumber"),
              "Certificate No: CERT-2026-001");
}

// "Print Now" hands the sheet as shown, its texts and the sample mark with it, to the print dialog: once
// per press.
TEST(CertificatePreviewScreen, PrintNowHandsTheSheetAsAPdfToThePrintDialog) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview", CertificateType::bonafide);
    QPushButton* print = certificatePreviewButton(env, "Print Now");
    ASSERT_TRUE(print);
    print->click();
    print->click();
    drainEvents();
    ASSERT_EQ(env.printing->jobs.size(), 2u);
    EXPECT_EQ(env.printing->jobs[0].name, "Bonafide_Certificate_Sample.pdf");
    const PdfFacts paper = readPdf(env.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_EQ(paper.pages, 1);
    EXPECT_EQ(paper.pageSize, "595.28 x 841.89 pts (A4)");
    for (const char* text : {"XYZ PUBLIC SCHOOL", "BONAFIDE CERTIFICATE", "Date: 2026-06-01", "School Seal"})
        EXPECT_TRUE(paper.text.contains(QString::fromLatin1(text))) << text << "\n" << paper.text.toStdString();
    const QImage page = certificatePageImage(env.printing->jobs[0].pdf);
    ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) could not paint the document";
    EXPECT_GT(reddishPixels(page), 500) << "the sample mark is on the printed sheet";
    EXPECT_TRUE(env.printing->jobs[1].pdf.startsWith("%PDF"));
    EXPECT_EQ(env.snackMessage(), QString()) << "a job handed over needs no message";
}

TEST(CertificatePreviewScreen, APrintThatFailsSaysSo) {
    CertificatesHarness env;
    env.printing->answer = PlatformError(QStringLiteral("unavailable"), QStringLiteral("The printer is out of paper"));
    env.open("/dashboard/certificates/preview", CertificateType::fee);
    certificatePreviewButton(env, "Print Now")->click();
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Printing failed: unavailable: The printer is out of paper");
}

// An action without a page (no location here) stays on the preview and says so.
TEST(CertificatePreviewScreen, ActionsOpenTheirFeaturePages) {
    const std::vector<std::pair<QString, QString>> actions{
        {"PDF Export", "/dashboard/reports"},
        {"Email Certificate", "/dashboard/communications/compose?channel=email"},
        {"WhatsApp Share", "/dashboard/communications/compose?channel=whatsapp"},
        {"School Logo Upload", ""},
        {"Digital Signature Image", ""},
    };
    CertificatesHarness env;
    for (const auto& [text, location] : actions) {
        SCOPED_TRACE(text.toStdString());
        env.open("/dashboard/certificates/preview", CertificateType::character);
        QPushButton* button = certificatePreviewButton(env, text);
        ASSERT_TRUE(button);
        const QString before = env.shownLocation();
        button->click();
        drainEvents();
        EXPECT_EQ(env.shownLocation(), location.isEmpty() ? before : location);
        EXPECT_EQ(env.snackMessage(), location.isEmpty() ? QStringLiteral("Not available in this program") : QString());
    }
}

} // namespace
} // namespace morvik::testing
