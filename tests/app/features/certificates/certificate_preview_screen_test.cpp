#include "app/features/certificates/presentation/screens/certificate_preview_screen.h"

#include "app/features/certificates/presentation/widgets/certificate_sheet.h"

#include "certificates_harness.h"
#include "support/pdf_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtGui/QImage>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// A missing label gives an empty string, so the comparison in the calling test fails with a
// readable difference instead of following a null pointer.
QString certificateSheetText(const CertificateSheet& sheet, const char* name) {
    const auto* label = sheet.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// The wording is taken from the label's accessible description, not from its text, so the sheet
// has to keep the full plain body there.
QString certificateBodyOf(const CertificateSheet& sheet) {
    const auto* body = sheet.findChild<QLabel*>(QStringLiteral("certificateBody"));
    return body ? body->accessibleDescription() : QString();
}

// Searches the preview page alone, by exact text, and returns null when no button matches. The
// page must be open when this is called.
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
    // With -singlefile, pdftoppm adds no page number to the output name, so the result is exactly
    // "page.png", the name read below.
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                    folder.filePath(QStringLiteral("sheet.pdf")), folder.filePath(QStringLiteral("page"))});
    // The wait has no time limit. It returns false when the program could not be started, which
    // covers a machine without poppler-utils; a non-zero exit code covers a document it could not
    // paint.
    if (!pdftoppm.waitForFinished(-1) || pdftoppm.exitCode() != 0) return {};
    // The constructor loads the pixels into memory, so the image remains usable after the
    // temporary folder goes out of scope. A file that cannot be read gives a null image.
    return QImage(folder.filePath(QStringLiteral("page.png")));
}

// How many pixels are clearly red: the sheet has no red ink.
int reddishPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Red must exceed both green and blue by more than 24. A pixel of 200, 170, 170
            // counts, with a lead of 30; one of 200, 180, 170 does not, as it leads green by just
            // 20. Greys have equal parts and yellow has as much green as red, so neither counts.
            if (pixel.red() - pixel.green() > 24 && pixel.red() - pixel.blue() > 24) ++count;
        }
    return count;
}

// The expected bodies below are written out for these values, "Female" giving "daughter", "she"
// and "Miss". Changing one here means changing those texts as well.
CertificateStudent certificateMeena() {
    return {.name = QStringLiteral("Meena Iyer"),
            .admissionNumber = QStringLiteral("ADM-7"),
            .gender = QStringLiteral("Female"),
            .fatherName = QStringLiteral("Ravi Iyer"),
            .motherName = QStringLiteral("Lata Iyer"),
            .className = QStringLiteral("10"),
            .sectionName = QStringLiteral("B"),
            .dateOfBirth = QStringLiteral("15-Aug-2010")};
}

// Fields and remarks may be left out, which stands for a form whose inputs were left blank.
CertificateRequest certificateRequestOf(CertificateType type, std::map<QString, QString> fields = {},
                                        const QString& remarks = {}) {
    return {.type = type, .student = certificateMeena(), .remarks = remarks, .fields = std::move(fields)};
}

struct CertificateSheetCase {
    CertificateType type;
    const char* title;
    // The keys are the labels of the form's fields and must match them exactly, as the sheet looks
    // the values up by these names.
    std::map<QString, QString> fields;
    QString body; // the whole body after "This is to certify that "
};

class CertificateSheetTexts : public ::testing::TestWithParam<CertificateSheetCase> {};

TEST_P(CertificateSheetTexts, LaysOutTheChosenStudentAndTheTypedValuesOnAnA4Sheet) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview", certificateRequestOf(GetParam().type, GetParam().fields));
    ASSERT_TRUE(env.page<CertificatePreviewScreen>());
    const CertificateSheet* sheet = env.page<CertificatePreviewScreen>()->sheet();
    // A4 measured in points, 1/72 inch, is 595.28 by 841.89, which rounds to this size in whole
    // pixels.
    EXPECT_EQ(sheet->size(), QSize(595, 842));
    EXPECT_EQ(certificateSheetText(*sheet, "schoolName"), "MORVIK PUBLIC SCHOOL");
    EXPECT_EQ(certificateSheetText(*sheet, "certificateTitle"), QString::fromLatin1(GetParam().title));
    EXPECT_EQ(certificateSheetText(*sheet, "certificateNumber"), "Certificate No: CERT-2026-001");
    // The date comes from the harness clock, which stands at 1 June 2026 until a test moves it.
    EXPECT_EQ(certificateSheetText(*sheet, "certificateDate"), "Date: 2026-06-01");
    EXPECT_EQ(certificateBodyOf(*sheet), "This is to certify that " + GetParam().body);
    // Joins the label texts so that one search covers them all, in capitals or small letters.
    EXPECT_FALSE(certificateLabelTexts(*sheet).join(' ').contains("SAMPLE", Qt::CaseInsensitive));
}

// The cases also fix how typed values enter the sentences. " Family moved " loses its outer spaces
// before the full stop is added, and the character certificate appears twice because without a
// conduct value its whole second sentence is dropped rather than left with a gap.
INSTANTIATE_TEST_SUITE_P(
    Types, CertificateSheetTexts,
    ::testing::Values(
        CertificateSheetCase{
            CertificateType::transfer,
            "TRANSFER CERTIFICATE",
            {{"Leaving Date", "31-Mar-2026"}, {"Reason for Leaving", " Family moved "}, {"Conduct", "Good"}},
            "Meena Iyer (Admission No: ADM-7), daughter of Mr. Ravi Iyer and Mrs. Lata Iyer, was a "
            "bonafide student of this school. She was studying in Class 10 Section B. Her date of "
            "birth as per school records is 15-Aug-2010. Date of leaving: 31-Mar-2026. Reason for "
            "leaving: Family moved. Conduct: Good."},
        CertificateSheetCase{CertificateType::bonafide,
                             "BONAFIDE CERTIFICATE",
                             {{"Purpose", "passport application"}},
                             "Meena Iyer (Admission No: ADM-7) is a bonafide student of our school studying in Class "
                             "10 Section B. This certificate is issued upon the request of the parent for passport "
                             "application."},
        CertificateSheetCase{CertificateType::character,
                             "CHARACTER CERTIFICATE",
                             {{"Conduct & Behaviour", "excellent"}},
                             "Meena Iyer has been a student of our school. During her stay, her conduct and behaviour "
                             "have been excellent."},
        CertificateSheetCase{
            CertificateType::character, "CHARACTER CERTIFICATE", {}, "Meena Iyer has been a student of our school."},
        CertificateSheetCase{CertificateType::study,
                             "STUDY CERTIFICATE",
                             {},
                             "Meena Iyer is a bonafide student of Morvik Public School, currently studying in Class 10 "
                             "Section B."},
        CertificateSheetCase{CertificateType::fee,
                             "FEE CERTIFICATE",
                             {{"Fee Paid", "Rs. 45,000/-"}},
                             "Miss Meena Iyer (Admission No: ADM-7) of Class 10 Section B has paid the total fee of "
                             "Rs. 45,000/-."},
        CertificateSheetCase{CertificateType::income,
                             "INCOME CERTIFICATE",
                             {{"Annual Income", "Rs. 3,00,000/-"}},
                             "the annual income of Mr. Ravi Iyer, father of Meena Iyer (Admission No: ADM-7), from all "
                             "sources is Rs. 3,00,000/-."},
        CertificateSheetCase{
            CertificateType::migration,
            "MIGRATION CERTIFICATE",
            {{"Board / University", "CBSE"}},
            "Meena Iyer (Admission No: ADM-7), daughter of Mr. Ravi Iyer and Mrs. Lata Iyer, has been "
            "a student of this school in Class 10 Section B. The school has no objection if she migrates to "
            "CBSE."}));

// Covers the wording the table of types leaves out. "Male" turns daughter into son and she into
// he, an empty mother's name removes "and Mrs." along with it, a missing board falls back to
// "another Board/University", and the remarks come last behind their own heading.
TEST(CertificatePreviewScreen, TheRemarksCloseTheBodyAndABoyIsASon) {
    CertificatesHarness env;
    CertificateRequest request = certificateRequestOf(CertificateType::migration, {}, QStringLiteral("Fees cleared."));
    request.student.gender = QStringLiteral("Male");
    request.student.motherName.clear();
    env.open("/dashboard/certificates/preview", request);
    EXPECT_EQ(
        certificateBodyOf(*env.page<CertificatePreviewScreen>()->sheet()),
        "This is to certify that Meena Iyer (Admission No: ADM-7), son of Mr. Ravi Iyer, has been a student "
        "of this school in Class 10 Section B. The school has no objection if he migrates to another Board/University. "
        "Remarks: Fees cleared.");
}

TEST(CertificatePreviewScreen, IsDatedTheDayItOpensWithTheSameNumber) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview", certificateRequestOf(CertificateType::study));
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateDate"),
              "Date: 2026-06-01");
    // One minute before midnight is still the 14th, so the date must be that of the clock's own
    // day. The preview is opened again afterwards because the date belongs to the opening.
    env.clock_.set(QDateTime(QDate(2026, 12, 14), QTime(23, 59)));
    env.open("/dashboard/certificates/preview", certificateRequestOf(CertificateType::study));
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateDate"),
              "Date: 2026-12-14");
    EXPECT_EQ(certificateSheetText(*env.page<CertificatePreviewScreen>()->sheet(), "certificateNumber"),
              "Certificate No: CERT-2026-001");
}

// "Print Now" hands the sheet as shown, the student's certificate without any sample mark, to the print
// dialog: once per press.
TEST(CertificatePreviewScreen, PrintNowHandsTheSheetAsAPdfToThePrintDialog) {
    CertificatesHarness env;
    env.open("/dashboard/certificates/preview",
             certificateRequestOf(CertificateType::bonafide, {{"Purpose", "passport application"}}));
    QPushButton* print = certificatePreviewButton(env, "Print Now");
    ASSERT_TRUE(print);
    // Both presses come before the events are drained, so the second one arrives while the first
    // may still be waiting; neither may be dropped or merged.
    print->click();
    print->click();
    drainEvents();
    // Stops the test when the count is wrong, as the lines below index into the list.
    ASSERT_EQ(env.printing->jobs.size(), 2u);
    // The file name is built from the certificate's type and the student's name, with underscores
    // in place of spaces.
    EXPECT_EQ(env.printing->jobs[0].name, "Bonafide_Certificate_Meena_Iyer.pdf");
    const PdfFacts paper = readPdf(env.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_EQ(paper.pages, 1);
    // This is the paper size of the document itself, in exact points, unlike the rounded pixel
    // size of the sheet on screen.
    EXPECT_EQ(paper.pageSize, "595.28 x 841.89 pts (A4)");
    for (const char* text : {"MORVIK PUBLIC SCHOOL", "BONAFIDE CERTIFICATE", "Date: 2026-06-01", "Meena Iyer", "ADM-7",
                             "passport", "School Seal"})
        EXPECT_TRUE(paper.text.contains(QString::fromLatin1(text))) << text << "\n" << paper.text.toStdString();
    EXPECT_FALSE(paper.text.contains("SAMPLE", Qt::CaseInsensitive));
    // A mark drawn as a picture or as outlines would escape the text search above, so the painted
    // page is examined too.
    const QImage page = certificatePageImage(env.printing->jobs[0].pdf);
    ASSERT_FALSE(page.isNull()) << "pdftoppm (poppler-utils) could not paint the document";
    // At 36 dots per inch an A4 page has about 298 by 421 pixels, some 125,000 in all. Fewer than
    // 20 leaves room for stray pixels but not for a mark across the sheet.
    EXPECT_LT(reddishPixels(page), 20) << "no sample mark is on the printed sheet";
    EXPECT_TRUE(env.printing->jobs[1].pdf.startsWith("%PDF"));
    EXPECT_EQ(env.snackMessage(), QString()) << "a job handed over needs no message";
}

TEST(CertificatePreviewScreen, APrintThatFailsSaysSo) {
    CertificatesHarness env;
    // The answer is set before the press. Its code and its message both reach the user, joined by
    // a colon after "Printing failed: ".
    env.printing->answer = PlatformError(QStringLiteral("unavailable"), QStringLiteral("The printer is out of paper"));
    env.open("/dashboard/certificates/preview", certificateRequestOf(CertificateType::fee));
    certificatePreviewButton(env, "Print Now")->click();
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Printing failed: unavailable: The printer is out of paper");
}

// An action without a page (no location here) stays on the preview and says so.
TEST(CertificatePreviewScreen, ActionsOpenTheirFeaturePages) {
    // Pairs a button's text with the location it should open. An empty location marks an action
    // that has no page.
    const std::vector<std::pair<QString, QString>> actions{
        {"Email Certificate", "/dashboard/communications/compose?channel=email"},
        {"WhatsApp Share", "/dashboard/communications/compose?channel=whatsapp"},
        {"School Logo Upload", ""},
        {"Digital Signature Image", ""},
    };
    CertificatesHarness env;
    for (const auto& [text, location] : actions) {
        SCOPED_TRACE(text.toStdString());
        // The preview is opened anew for each action, because the one before may have moved to
        // another page. The button is looked up again for the same reason.
        env.open("/dashboard/certificates/preview", certificateRequestOf(CertificateType::character));
        QPushButton* button = certificatePreviewButton(env, text);
        ASSERT_TRUE(button);
        // Read after opening and before the press, so an action without a page can be shown to
        // have left the location as it was.
        const QString before = env.shownLocation();
        button->click();
        drainEvents();
        EXPECT_EQ(env.shownLocation(), location.isEmpty() ? before : location);
        EXPECT_EQ(env.snackMessage(), location.isEmpty() ? QStringLiteral("Not available in this program") : QString());
    }
}

// "PDF Export" writes the certificate of the chosen student to the file named in the save dialog; a
// dismissed dialog writes nothing.
TEST(CertificatePreviewScreen, PdfExportSavesTheCertificateToTheChosenFile) {
    CertificatesHarness env;
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("tc.pdf"));
    // The save dialog's answers are used up in order: the first press gets no path, as if the user
    // had dismissed it, and the second gets the real one.
    env.files->savePaths = {std::nullopt, path};
    env.open("/dashboard/certificates/preview",
             certificateRequestOf(CertificateType::transfer, {{"Leaving Date", "31-Mar-2026"}}));
    QPushButton* save = certificatePreviewButton(env, "PDF Export");
    ASSERT_TRUE(save);
    save->click();
    drainEvents();
    EXPECT_FALSE(QFile::exists(path));
    // Dismissing the dialog is the user's choice and not a failure, so no message may appear.
    EXPECT_EQ(env.snackMessage(), QString());
    save->click();
    drainEvents();
    // The name is suggested when the dialog opens, so the dismissed one is recorded as well.
    EXPECT_EQ(env.files->suggestedNames,
              QStringList({"Transfer_Certificate_Meena_Iyer.pdf", "Transfer_Certificate_Meena_Iyer.pdf"}));
    EXPECT_EQ(env.snackMessage(), "Saved " + path);
    // Reads the file back from disk, so the check covers what was really written and not just the
    // message.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfFacts paper = readPdf(file.readAll());
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    // Turns line breaks and runs of spaces into single spaces, so a phrase such as "Class 10
    // Section B" is found even where the body wraps in the middle of it.
    const QString text = paper.text.simplified();
    for (const char* wanted : {"MORVIK PUBLIC SCHOOL", "TRANSFER CERTIFICATE", "Meena Iyer", "ADM-7", "Ravi Iyer",
                               "Class 10 Section B", "31-Mar-2026"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(wanted))) << wanted << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("SAMPLE", Qt::CaseInsensitive));
    // The request holds no such name, so finding it would mean the certificate was filled from
    // something other than the request.
    EXPECT_FALSE(text.contains("Rahul"));
}

TEST(CertificatePreviewScreen, APdfThatCannotBeWrittenSaysSo) {
    CertificatesHarness env;
    TemporaryFolder folder;
    // A path below a plain file cannot be created, whatever rights the user running the test has,
    // so the write fails reliably.
    folder.write(QStringLiteral("blocker"), "a file, not a folder");
    env.files->savePaths = {folder.filePath(QStringLiteral("blocker/tc.pdf"))};
    env.open("/dashboard/certificates/preview", certificateRequestOf(CertificateType::study));
    certificatePreviewButton(env, "PDF Export")->click();
    drainEvents();
    // Only the start of the message is fixed; the reason that follows it is left open and printed
    // when the check fails.
    EXPECT_TRUE(env.snackMessage().startsWith("Export failed: ")) << env.snackMessage().toStdString();
}

} // namespace
} // namespace morvik::testing
