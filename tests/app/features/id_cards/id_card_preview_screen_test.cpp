/*
 * Opens the ID card preview with people handed over by the router, or with a student named in the
 * location, and checks what its cards show, save, print and encode. Labels are read from the card
 * widgets, PDF pages are read back with readPdf and the QR code is decoded from a rendered image,
 * so the checks rest on the output and not on the values put in. IdCardsHarness stands in for the
 * save dialog and the printer: a test sets their answers before clicking and reads the recorded
 * names or jobs after drainEvents(). Class names and the school's address come from the store, so
 * they have to be stored before the preview opens.
 */
#include "app/features/id_cards/presentation/screens/id_card_preview_screen.h"

#include "app/core/presentation/responsive_form_row.h"
#include "app/core/presentation/sample_mark.h"
#include "app/features/id_cards/presentation/widgets/id_card_widget.h"

#include "id_cards_harness.h"
#include "support/pdf_reading.h"
#include "support/symbol_reading.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QPushButton>

namespace morvik::testing {
namespace {

// The people travel with the navigation and not in the location, as the generator hands them over;
// left out, they give a preview with nobody chosen. Returns null when another page is shown.
IdCardPreviewScreen* openIdCardPreview(IdCardsHarness& env, std::vector<IdCardPerson> people = {}) {
    env.router().go(QStringLiteral("/dashboard/id-cards/preview"), std::move(people));
    drainEvents();
    return env.page<IdCardPreviewScreen>();
}

// A student of the school's class 10, section A, as the generator lists them.
IdCardPerson idCardStudent(const QString& id, const QString& name, const QString& admissionNumber) {
    // Class and section are given as ids. A test that expects "Class 10 - A" has to call
    // storeClasses() before it opens the preview, so that the names can be found.
    return {.id = id,
            .name = name,
            .idNumber = admissionNumber,
            .card = {{"id", id},
                     {"admissionNumber", admissionNumber},
                     {"name", name},
                     {"type", "Student"},
                     {"class", "c10"},
                     {"section", "s10a"},
                     {"parentName", "Ravi Iyer"}}};
}

// Numbers start at 1 and run through id, name and admission number alike: the fifth is st-5, Pupil
// 5, ADM-5.
std::vector<IdCardPerson> idCardStudents(int count) {
    std::vector<IdCardPerson> people;
    for (int number = 1; number <= count; ++number)
        people.push_back(idCardStudent(QStringLiteral("st-%1").arg(number), QStringLiteral("Pupil %1").arg(number),
                                       QStringLiteral("ADM-%1").arg(number)));
    return people;
}

// The text must match exactly, and the result is null when no button has it.
QPushButton* idCardPreviewButton(IdCardPreviewScreen& screen, const QString& text) {
    for (QPushButton* candidate : screen.findChildren<QPushButton*>())
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// The card as it shows, four times as large, on white paper.
QImage renderedIdCard(QWidget& card) {
    // A card of 250 x 380 becomes an image of 1000 x 1520, which gives the symbol reader more
    // pixels for each square of the QR code.
    constexpr int scale = 4;
    QImage image(card.size() * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    // DrawChildren alone leaves out the window background, so the white filled in above stays as
    // the paper.
    card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

// Five chosen students fill two sheets, four to a sheet, each card with the school's name and the
// student's class and section by name, and no sample mark.
TEST(IdCardPreviewScreen, ShowsTheCardsOfTheChosenPeopleOnTheSwitchedSide) {
    IdCardsHarness env;
    env.storeClasses();
    env.storeSchoolProfile(QStringLiteral("12 Lake Road, Pune - 411001"));
    IdCardPreviewScreen* screen = openIdCardPreview(env, idCardStudents(5));
    ASSERT_TRUE(screen);
    // Reads the cards anew on each call, so the same lambda serves before and after the switch is
    // clicked.
    const auto sides = [screen] {
        QList<bool> fronts;
        for (const IdCardWidget* card : screen->cards())
            fronts << card->showsFront();
        return fronts;
    };
    EXPECT_EQ(screen->sheets().size(), 2u);
    EXPECT_EQ(sides(), QList<bool>({true, true, true, true, true}));
    EXPECT_EQ(idCardNames(*screen), QStringList({"Pupil 1", "Pupil 2", "Pupil 3", "Pupil 4", "Pupil 5"}));
    // Four of the five cards fill the first sheet, so the second holds the one left over.
    EXPECT_EQ(screen->sheets()[1]->findChildren<IdCardWidget*>().size(), 1u);
    for (IdCardWidget* card : screen->cards()) {
        EXPECT_EQ(card->size(), QSize(250, 380));
        EXPECT_FALSE(card->findChild<SampleMark*>());
    }
    const QStringList front = idCardLabelTexts(*screen->cards().front());
    for (const char* text : {"Morvik Public School", "Pupil 1", "Student", "ADM-1", "Class 10 - A"})
        EXPECT_TRUE(front.contains(QString::fromUtf8(text))) << text << "\n" << front.join(" | ").toStdString();

    // One click must turn the cards of both sheets. The labels are collected again afterwards
    // because the texts of the front no longer apply.
    screen->frontSwitch()->click();
    drainEvents();
    EXPECT_EQ(sides(), QList<bool>({false, false, false, false, false}));
    const QStringList back = idCardLabelTexts(*screen->cards().front());
    for (const char* text : {"Terms & Conditions", "1. This card is property of the school.",
                             "Parent Name:", "Ravi Iyer", "School Address: 12 Lake Road, Pune - 411001"})
        EXPECT_TRUE(back.contains(QString::fromUtf8(text))) << text;
}

// A school whose profile gives no address prints no address line, and no made-up one.
TEST(IdCardPreviewScreen, LeavesTheSchoolAddressOutWhenTheSchoolHasNone) {
    // An address of spaces counts as none, like a missing one. The harness is made inside the
    // loop, so the second profile does not meet the first.
    for (const QString& address : {QString(), QStringLiteral("  ")}) {
        IdCardsHarness env;
        env.storeSchoolProfile(address);
        IdCardPreviewScreen* screen = openIdCardPreview(env, idCardStudents(1));
        ASSERT_TRUE(screen);
        // The address belongs to the back of the card, so the preview has to be turned before its
        // absence means anything.
        screen->frontSwitch()->click();
        drainEvents();
        const IdCardWidget& back = *screen->cards().front();
        // The label must not exist at all, not merely be empty; the loop below also catches the
        // line under another object name.
        EXPECT_EQ(back.findChild<QLabel*>(QStringLiteral("idCardSchoolAddress")), nullptr);
        for (const QString& text : idCardLabelTexts(back))
            EXPECT_FALSE(text.startsWith(QStringLiteral("School Address"))) << text.toStdString();
    }
}

// A student's page opens the preview naming its student: the card of that one student of the school; a
// student of another school, or none, gives no card.
TEST(IdCardPreviewScreen, OpensTheCardOfTheStudentTheLocationNames) {
    IdCardsHarness env;
    env.storeClasses();
    env.storeStudent(QStringLiteral("st-1"), QStringLiteral("Meera"), QStringLiteral("Iyer"), QStringLiteral("ADM-7"),
                     {{"classId", "c10"}, {"sectionId", "s10a"}});
    env.storeStudent(QStringLiteral("st-2"), QStringLiteral("Arjun"), QStringLiteral("Das"), QStringLiteral("ADM-8"));
    env.storeStudent(QStringLiteral("st-9"), QStringLiteral("Other"), QStringLiteral("Pupil"), QStringLiteral("ADM-9"),
                     {}, idCardsOtherSchool);
    // Nobody is handed over here: the preview has to look the student up by the id in the query,
    // join "Meera" and "Iyer" to the name and turn c10 and s10a into the class line.
    env.go(QStringLiteral("/dashboard/id-cards/preview?student=st-1"));
    IdCardPreviewScreen* screen = env.page<IdCardPreviewScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(idCardNames(*screen), QStringList{"Meera Iyer"});
    const QStringList front = idCardLabelTexts(*screen->cards().front());
    EXPECT_TRUE(front.contains("ADM-7"));
    EXPECT_TRUE(front.contains("Class 10 - A"));

    // st-9 is stored, but for the other school, and "nobody" is not stored at all. Both must give
    // the same empty preview, and the page itself still opens.
    for (const char* location :
         {"/dashboard/id-cards/preview?student=st-9", "/dashboard/id-cards/preview?student=nobody"}) {
        env.go(QString::fromLatin1(location));
        screen = env.page<IdCardPreviewScreen>();
        ASSERT_TRUE(screen) << location;
        EXPECT_TRUE(screen->cards().empty()) << location;
    }
}

// A teacher's card names their designation where a student's names the class.
TEST(IdCardPreviewScreen, ATeachersCardShowsTheDesignation) {
    IdCardsHarness env;
    IdCardPreviewScreen* screen = openIdCardPreview(
        env,
        {{.id = "t-1",
          .name = "Kavita Menon",
          .idNumber = "EMP-4",
          .card = {{"id", "t-1"}, {"name", "Kavita Menon"}, {"type", "Teacher"}, {"designation", "PGT Physics"}}}});
    ASSERT_TRUE(screen);
    const QStringList front = idCardLabelTexts(*screen->cards().front());
    EXPECT_TRUE(front.contains("Designation:"));
    EXPECT_TRUE(front.contains("PGT Physics"));
    EXPECT_FALSE(front.contains("Class:"));
}

// Opened without anybody chosen, the preview says so and has nothing to print or save.
TEST(IdCardPreviewScreen, WithNobodyChosenSaysSo) {
    IdCardsHarness env;
    IdCardPreviewScreen* screen = openIdCardPreview(env);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->cards().empty());
    EXPECT_TRUE(idCardLabelTexts(*screen).contains("Choose the students or staff on the generator."));
    // The click is let through and the export itself fails, before any file name is suggested; the
    // message says why.
    idCardPreviewButton(*screen, "Bulk PDF Export")->click();
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Export failed: There are no cards to draw as a PDF");
    EXPECT_TRUE(env.files->suggestedNames.isEmpty()) << "no save dialog for nothing";
}

// "Bulk PDF Export" saves the cards of two chosen students to the file picked; the text read back names
// each student, their class and the school, and no sample.
TEST(IdCardPreviewScreen, BulkPdfExportSavesTheChosenStudentsCards) {
    IdCardsHarness env;
    env.storeClasses();
    TemporaryFolder folder;
    const QString path = folder.filePath(QStringLiteral("cards.pdf"));
    // The answers are used up one per dialog: the first click meets a dismissed dialog, the second
    // gets the path. Both clicks suggest the same name.
    env.files->savePaths = {std::nullopt, path};
    IdCardPreviewScreen* screen = openIdCardPreview(
        env, {idCardStudent("st-7", "Meena Iyer", "ADM-7"), idCardStudent("st-8", "Arjun Nair", "ADM-8")});
    ASSERT_TRUE(screen);
    QPushButton* save = idCardPreviewButton(*screen, "Bulk PDF Export");
    ASSERT_TRUE(save);
    save->click();
    drainEvents();
    EXPECT_FALSE(QFile::exists(path)) << "a dismissed dialog writes nothing";
    save->click();
    drainEvents();
    EXPECT_EQ(env.files->suggestedNames, QStringList({"ID_Cards.pdf", "ID_Cards.pdf"}));
    EXPECT_EQ(env.snackMessage(), "Saved " + path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const PdfFacts paper = readPdf(file.readAll());
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    // Two cards fit on one sheet of four, so there is one page. A4 is 210 x 297 mm, and at 72
    // points to 25.4 mm that makes 595.28 x 841.89 points.
    EXPECT_EQ(paper.pages, 1);
    EXPECT_EQ(paper.pageSize, "595.28 x 841.89 pts (A4)");
    // simplified() turns line breaks and runs of spaces into single spaces, so a name is found
    // however the page's layout spaces it in the extracted text.
    const QString text = paper.text.simplified();
    for (const char* wanted : {"Meena Iyer", "ADM-7", "Arjun Nair", "ADM-8", "Class 10 - A", "Morvik Public School"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(wanted))) << wanted << "\n" << text.toStdString();
    // The school's name stands once on each card, so two cards give two.
    EXPECT_EQ(text.count("Morvik Public School"), 2);
    EXPECT_FALSE(text.contains("SAMPLE", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("Aarav"));
}

// "Print Sheet" hands the print dialog every sheet, a page each.
TEST(IdCardPreviewScreen, PrintSheetHandsEverySheetToThePrintDialog) {
    IdCardsHarness env;
    IdCardPreviewScreen* screen = openIdCardPreview(env, idCardStudents(5));
    ASSERT_TRUE(screen);
    idCardPreviewButton(*screen, "Print Sheet")->click();
    drainEvents();
    ASSERT_EQ(env.printing->jobs.size(), 1u);
    EXPECT_EQ(env.printing->jobs[0].name, "ID_Cards.pdf");
    const PdfFacts paper = readPdf(env.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    // Five cards at four to a sheet make two pages; Pupil 5 shows that the last sheet is among
    // them.
    EXPECT_EQ(paper.pages, 2);
    EXPECT_TRUE(paper.text.contains("Pupil 5"));
    // A print that succeeds shows no message, unlike a saved file. The failure below is shown as
    // its code followed by its text.
    EXPECT_EQ(env.snackMessage(), QString());

    // The answer is changed between the two clicks, so the same preview meets a printer that works
    // and then one that fails.
    env.printing->answer = PlatformError(QStringLiteral("unavailable"), QStringLiteral("The printer is out of paper"));
    idCardPreviewButton(*screen, "Print Sheet")->click();
    drainEvents();
    EXPECT_EQ(env.snackMessage(), "Printing failed: unavailable: The printer is out of paper");
}

// The card's QR code holds its id, admission number, name, class and section, and a reader finds it.
TEST(IdCardPreviewScreen, TheCardsQrCodeReadsBack) {
    IdCardsHarness env;
    env.storeClasses();
    IdCardPreviewScreen* screen = openIdCardPreview(env, {idCardStudent("st-7", "Meena Iyer", "ADM-7")});
    ASSERT_TRUE(screen);
    IdCardWidget* card = screen->cards().front();
    // The text the card means to encode is checked first and the drawn symbol after it, so a
    // failure tells wrong content from a symbol that cannot be read. Class and section go in by
    // name, not as c10 and s10a.
    EXPECT_EQ(card->qrText(), "st-7|ADM-7|Meena Iyer|Class 10|A");
    const DecodedSymbols symbols = decodeSymbols(renderedIdCard(*card));
    ASSERT_TRUE(symbols.read) << symbols.error.toStdString();
    EXPECT_EQ(symbols.symbols, QStringList{"QR-Code:st-7|ADM-7|Meena Iyer|Class 10|A"});
}

TEST(IdCardWidget, ShowsWhatAMissingValueStandsFor) {
    IdCardWidget card({}, true);
    const QStringList texts = idCardLabelTexts(card);
    EXPECT_TRUE(texts.contains("Unknown"));
    EXPECT_TRUE(texts.contains("Student"));
    EXPECT_TRUE(texts.contains(" - "));
    EXPECT_EQ(card.qrText(), "||||");
}

// width is that of the window, and stacked tells whether the options end up in a stacked row
// instead of beside the sheet.
struct IdCardPreviewWidthCase {
    int width;
    bool stacked;
};

class IdCardPreviewWidth : public ::testing::TestWithParam<IdCardPreviewWidthCase> {};

TEST_P(IdCardPreviewWidth, PutsTheOptionsBesideTheSheetWhenThereIsRoom) {
    IdCardsHarness env(idCardsUser(), {GetParam().width, 760});
    IdCardPreviewScreen* screen = openIdCardPreview(env);
    ASSERT_TRUE(screen);
    drainEvents();
    const auto* row = screen->findChild<ResponsiveFormRow*>();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->isStacked(), GetParam().stacked);
}

// 650 still has room and 600 does not, so the change lies between these two; moving the limit past
// either one breaks a case.
INSTANTIATE_TEST_SUITE_P(Widths, IdCardPreviewWidth,
                         ::testing::Values(IdCardPreviewWidthCase{1000, false}, IdCardPreviewWidthCase{650, false},
                                           IdCardPreviewWidthCase{600, true}));

// None of the options has a page in this program: each stays on the preview and says so.
TEST(IdCardPreviewScreen, OptionsWithoutAPageSaySo) {
    IdCardsHarness env;
    for (const char* text : {"Plastic Card Layout", "Barcode Printing", "School Logo Upload", "Digital Signature"}) {
        SCOPED_TRACE(text);
        // The preview is opened anew for each option and the location noted before the click, so
        // the check afterwards shows that this click led nowhere.
        IdCardPreviewScreen* screen = openIdCardPreview(env);
        ASSERT_TRUE(screen);
        QPushButton* button = idCardPreviewButton(*screen, QString::fromLatin1(text));
        ASSERT_TRUE(button);
        const QString before = env.location();
        button->click();
        drainEvents();
        EXPECT_EQ(env.location(), before);
        EXPECT_EQ(env.snackMessage(), "Not available in this program");
    }
}

} // namespace
} // namespace morvik::testing
