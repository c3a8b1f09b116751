/*
 * Tests the fee receipt screen from the labels it shows to the PDF it prints or saves. The fixture
 * signs in an accountant, stores a school record, opens the screen on a receipt and finds its
 * widgets by object name or button text. Printing ends in an in-memory plugin that keeps each job,
 * whose PDF is read back as text and compared with the receipt; saving ends in a temporary folder.
 * Plugin answers and school records have to be set before the step that uses them, and events are
 * drained after opening and clicking so that queued work is done before the checks.
 */
#include "app/features/fees/presentation/fee_receipt_screen.h"

#include "app/core/plugins/printing_providers.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/features/fees/presentation/fee_receipt_providers.h"
#include "app/core/session/core_collections.h"

#include "support/console_capture.h"
#include "support/event_loop.h"
#include "support/memory_printing_plugin.h"
#include "support/pdf_reading.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"
#include "support/temporary_folder.h"
#include "support/money_testing.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::MemoryPrintingPlugin;

// The amount of 1250 rupees reads "₹1,250.00" on screen and "Rs. 1250.00" on paper; tests change
// single fields of this receipt and rely on the others staying as they are.
FeeReceiptExtra sampleFeeReceipt() {
    return {.receiptNumber = QStringLiteral("FEE-20260601-0001"),
            .studentName = QStringLiteral("Asha Rao"),
            .admissionNumber = QStringLiteral("ADM-104"),
            .className = QStringLiteral("Class 5"),
            .date = QStringLiteral("2026-06-01"),
            .paymentMode = QStringLiteral("Cash"),
            .amount = rupees(1250),
            .installment = QStringLiteral("Term 1"),
            .collectedBy = QStringLiteral("Priya Nair")};
}

// Passes when each fragment stands in `text` after the one before it.
::testing::AssertionResult receiptTextInOrder(const QString& text, const QStringList& fragments) {
    qsizetype from = 0;
    for (const QString& fragment : fragments) {
        const qsizetype at = text.indexOf(fragment, from);
        if (at < 0)
            return ::testing::AssertionFailure()
                   << "\"" << fragment.toStdString() << "\" is missing or out of order in:\n"
                   << text.toStdString();
        // Searching goes on behind the match, so a fragment listed twice needs two places in the
        // text. With "ab ab" and the fragments "ab", "ab", the first is found at 0, the search
        // moves to 2 and the second is found at 3.
        from = at + fragment.size();
    }
    return ::testing::AssertionSuccess();
}

// An accountant of school A, whose record names it "Sunrise Public School", with the print dialog in memory,
// under the application's access rules.
class FeeReceiptEnvironment : public testing::RuledSignedInContainer {
public:
    explicit FeeReceiptEnvironment(bool withPrinting = true)
        : RuledSignedInContainer(
              AppUser{.uid = QStringLiteral("acc-1"), .role = UserRole::accountant, .schoolId = QStringLiteral("A")}) {
        // Both branches are spelled as the same pointer type because the conditional needs a
        // common one. The empty pointer stands for a host that has no print dialog.
        start({printingPluginProvider.overrideWithValue(withPrinting ? std::shared_ptr<PrintingPlugin>(printing)
                                                                     : std::shared_ptr<PrintingPlugin>()),
               feeReceiptFolderProvider.overrideWith(
                   [this](Ref&) -> std::optional<QString> { return documentsFolder.path(); })});
    }

    // The result of the write is checked here, so a record refused by the access rules shows up at
    // once and not later as a wrong heading. Only the id and the name differ between schools,
    // which leaves the name to tell them apart.
    void putSchool(const QString& id, const QString& name) {
        EXPECT_TRUE(service()
                        .collection(collections::schools)
                        .doc(id)
                        .set({{"schoolCode", "SPS"},
                              {"schoolName", name},
                              {"board", "CBSE"},
                              {"address", "1 Road"},
                              {"city", "Pune"},
                              {"state", "MH"},
                              {"country", "India"},
                              {"pincode", "411001"},
                              {"phone", "020"},
                              {"email", "office@sps.in"},
                              {"principalName", "R"},
                              {"active", true}}));
    }

    // Shared with the container: tests set `answer` before a press and look at `jobs` after it.
    std::shared_ptr<MemoryPrintingPlugin> printing = std::make_shared<MemoryPrintingPlugin>();
    testing::TemporaryFolder documentsFolder;
};

class FeeReceiptScreenTest : public ::testing::Test {
protected:
    // The school record is stored before any screen exists, so the first load of a screen already
    // finds its name. A test that needs another state changes the record before calling `open`.
    explicit FeeReceiptScreenTest(bool withPrinting = true) : env_(withPrinting) {
        env_.putSchool(QStringLiteral("A"), QStringLiteral("Sunrise Public School"));
    }

    // A second call replaces the earlier screen and destroys its widgets, so pointers found before
    // it must be looked up again. Draining the events lets loading and layout finish before texts
    // or sizes are read.
    FeeReceiptScreen& open(const FeeReceiptExtra& receipt, int width = 1000) {
        screen_ = std::make_unique<FeeReceiptScreen>(env_.container(), receipt);
        screen_->resize(width, 800);
        screen_->show();
        drainEvents();
        return *screen_;
    }
    QString shown(const char* objectName) {
        auto* label = screen_->findChild<QLabel*>(QString::fromLatin1(objectName));
        // The marker keeps a label that is missing apart from one that is there with an empty
        // text.
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Each label and value row of the two columns as "label|value", in reading order.
    QStringList infoRows() {
        QStringList rows;
        for (QWidget* row : screen_->findChildren<QWidget*>(QStringLiteral("feeReceiptInfoRow")))
            rows << row->findChild<QLabel*>(QStringLiteral("feeReceiptInfoLabel"))->text() + u'|' +
                        row->findChild<QLabel*>(QStringLiteral("feeReceiptInfoValue"))->text();
        return rows;
    }
    QPushButton* printButton() {
        for (QPushButton* button : screen_->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("Print")) return button;
        return nullptr;
    }
    void pressPrint() {
        QPushButton* button = printButton();
        // A failed assertion here ends this helper, not the calling test, which runs on to its own
        // checks.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        drainEvents();
    }
    // No failure is raised when no button bears the text, so a caller has to check the effect,
    // such as the saved file or the message.
    void pressButton(const QString& text) {
        for (QPushButton* button : screen_->findChildren<QPushButton*>())
            if (button->text() == text) QTest::mouseClick(button, Qt::LeftButton);
        drainEvents();
    }
    QString snackText() { return testing::shownSnackMessage(*screen_); }
    // Every text the view shows, to see that printing changed nothing.
    QStringList allTexts() {
        // Only labels are gathered; the text of a push button is not part of the comparison.
        QStringList texts;
        for (QLabel* label : screen_->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    }

    // Declared before the screen and therefore destroyed after it, since the screen is built on
    // this environment's container.
    FeeReceiptEnvironment env_;
    std::unique_ptr<FeeReceiptScreen> screen_;
};

TEST_F(FeeReceiptScreenTest, ShowsTheReceiptOnAWhiteCardUnderTheSchoolsName) {
    open(sampleFeeReceipt());

    EXPECT_EQ(shown("feeReceiptSchoolName"), "Sunrise Public School");
    // No tagline the school did not give.
    EXPECT_EQ(shown("feeReceiptMotto"), "<none>");
    EXPECT_FALSE(allTexts().contains(QStringLiteral("Excellence in Education")));
    EXPECT_EQ(shown("feeReceiptTitle"), "FEE RECEIPT");
    EXPECT_EQ(shown("feeReceiptNumber"), "Receipt #: FEE-20260601-0001");
    EXPECT_EQ(shown("feeReceiptDate"), "Date: 2026-06-01");
    // The rows come column by column: student and admission number on the left, then class and
    // installment on the right.
    EXPECT_EQ(infoRows(), (QStringList{"Student Name:|Asha Rao", "Admission No:|ADM-104", "Class:|Class 5",
                                       "Installment:|Term 1"}));
    EXPECT_EQ(shown("feeReceiptModeLabel"), "Payment Mode:");
    EXPECT_EQ(shown("feeReceiptMode"), "Cash");
    EXPECT_EQ(shown("feeReceiptAmountLabel"), "Amount Paid:");
    EXPECT_EQ(shown("feeReceiptNote"), "This is a computer generated receipt.");
    EXPECT_EQ(shown("feeReceiptCollector"), "Collected By: Priya Nair");
    ASSERT_NE(printButton(), nullptr);
    EXPECT_TRUE(printButton()->isEnabled());

    // The two columns side by side: the class beside the student's name.
    const auto rows = screen_->findChildren<QWidget*>(QStringLiteral("feeReceiptInfoRow"));
    // Stops the test before the rows are indexed below.
    ASSERT_EQ(rows.size(), 4);
    // Positions are mapped to the screen because a widget's own position is relative to its
    // parent. Row 0, the student's name, and row 2, the class, must share a height, with row 0
    // further left.
    EXPECT_EQ(rows[0]->mapTo(screen_.get(), QPoint()).y(), rows[2]->mapTo(screen_.get(), QPoint()).y());
    EXPECT_LT(rows[0]->mapTo(screen_.get(), QPoint()).x(), rows[2]->mapTo(screen_.get(), QPoint()).x());
    for (QWidget* row : rows)
        EXPECT_LE(row->findChild<QLabel*>(QStringLiteral("feeReceiptInfoLabel"))->width(), 120);
}

// The card grows to 600 and no further; a narrower window narrows it within the page.
TEST_F(FeeReceiptScreenTest, CardIsAtMost600Wide) {
    // A window of 1400 leaves far more room than the card may take, so the width measured is the
    // card's own limit and not the window's.
    open(sampleFeeReceipt(), 1400);
    auto* card = screen_->findChild<QFrame*>(QStringLiteral("feeReceiptCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->width(), 600);

    open(sampleFeeReceipt(), 640);
    // Looked up again, as the first card was destroyed with its screen.
    card = screen_->findChild<QFrame*>(QStringLiteral("feeReceiptCard"));
    ASSERT_NE(card, nullptr);
    EXPECT_LT(card->width(), 600);
    // The point mapped is the card's top right corner, which has to stay clear of the page's right
    // padding.
    EXPECT_LE(card->mapTo(screen_.get(), QPoint(card->width(), 0)).x(), 640 - ScreenScaffold::padding);
}

// `twoDecimals` holds the digits as printed, without sign or grouping; `shownOnScreen` is the
// whole label.
struct FeeReceiptAmountCase {
    double amount;
    const char* twoDecimals;
    const char* shownOnScreen;
};

// Joins the screen fixture with the parameter, so each amount gets a new environment and an empty
// list of print jobs.
class FeeReceiptAmount : public FeeReceiptScreenTest, public ::testing::WithParamInterface<FeeReceiptAmountCase> {};

// The amount with two decimals: "₹" and grouped thousands on screen, "Rs. " on paper.
TEST_P(FeeReceiptAmount, ShowsTwoDecimalsOnScreenAndPaper) {
    const FeeReceiptAmountCase& c = GetParam();
    FeeReceiptExtra receipt = sampleFeeReceipt();
    receipt.amount = rupees(c.amount);
    open(receipt);

    // Decoded as UTF-8 because the rupee sign lies outside Latin-1; the paper's digits below need
    // no more than Latin-1.
    EXPECT_EQ(shown("feeReceiptAmount"), QString::fromUtf8(c.shownOnScreen));
    pressPrint();
    ASSERT_EQ(env_.printing->jobs.size(), 1u);
    const testing::PdfFacts paper = testing::readPdf(env_.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_TRUE(receiptTextInOrder(
        paper.text, {QStringLiteral("Amount Paid:"), QStringLiteral("Rs. ") + QString::fromLatin1(c.twoDecimals)}));
}

// 1250 tests the grouping, present on screen and absent on paper. 99.999 rounds up and carries
// into a third digit before the point, giving 100.00. 1500.5 is padded to two decimals, and half a
// hundredth, 0.005, rounds up to 0.01 and not down to zero.
INSTANTIATE_TEST_SUITE_P(Amounts, FeeReceiptAmount,
                         ::testing::Values(FeeReceiptAmountCase{1250, "1250.00", "₹1,250.00"},
                                           FeeReceiptAmountCase{99.999, "100.00", "₹100.00"},
                                           FeeReceiptAmountCase{1500.5, "1500.50", "₹1,500.50"},
                                           FeeReceiptAmountCase{0.005, "0.01", "₹0.01"}));

// "Print" hands the print dialog one A4 page under the job name "Fee_Receipt_<number>.pdf", the number as it
// stands even where a file name could not hold it.
TEST_F(FeeReceiptScreenTest, PrintsOneA4PageUnderTheReceiptsJobName) {
    FeeReceiptExtra receipt = sampleFeeReceipt();
    // Holds characters that Windows forbids in file names, to show that the job name is not
    // cleaned the way the name of a saved file is.
    receipt.receiptNumber = QStringLiteral("FEE/2026:06*01?<1>|\"\\");
    open(receipt);
    const QStringList before = allTexts();

    pressPrint();

    ASSERT_EQ(env_.printing->jobs.size(), 1u);
    EXPECT_EQ(env_.printing->jobs[0].name, QStringLiteral("Fee_Receipt_FEE/2026:06*01?<1>|\"\\.pdf"));
    const testing::PdfFacts paper = testing::readPdf(env_.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_EQ(paper.pages, 1);
    // A4 is 210 by 297 mm; at 72 points to the inch of 25.4 mm that makes 595.28 by 841.89.
    EXPECT_EQ(paper.pageSize, "595.28 x 841.89 pts (A4)");
    // On paper the two columns are read across, so Class follows Student Name and Admission No
    // comes third, unlike the column by column order of the screen's rows.
    EXPECT_TRUE(receiptTextInOrder(
        paper.text, {"Sunrise Public School", "FEE RECEIPT", "Receipt #: FEE/2026:06*01?<1>|\"\\", "Date: 2026-06-01",
                     "Student Name: Asha Rao", "Class: Class 5", "Admission No: ADM-104", "Installment: Term 1",
                     "Payment Mode:", "Cash", "Amount Paid:", "Rs. 1250.00", "This is a computer generated receipt.",
                     "Collected By: Priya Nair"}));
    // The rupee sign must be missing from the paper, where the amount carries "Rs. " instead.
    EXPECT_FALSE(paper.text.contains(QStringLiteral("\u20B9")));
    EXPECT_FALSE(paper.text.contains(QStringLiteral("Excellence in Education")));
    EXPECT_EQ(allTexts(), before) << "printing leaves the view as it was";

    // Each press makes the document again.
    pressPrint();
    ASSERT_EQ(env_.printing->jobs.size(), 2u);
    EXPECT_EQ(env_.printing->jobs[1].name, env_.printing->jobs[0].name);
    // A PDF file begins with these four characters, so this is a whole new document and not an
    // empty job under the old name.
    EXPECT_TRUE(env_.printing->jobs[1].pdf.startsWith("%PDF"));
}

// "Save PDF" writes the printed document into the documents folder under the receipt's number, any
// character that could lead the file elsewhere written "_", and says where it went.
TEST_F(FeeReceiptScreenTest, SavePutsTheReceiptInTheDocumentsFolderAndSaysWhere) {
    FeeReceiptExtra receipt = sampleFeeReceipt();
    open(receipt);
    pressButton(QStringLiteral("Save PDF"));
    const QString saved =
        QDir(env_.documentsFolder.path()).filePath(QStringLiteral("Fee_Receipt_FEE-20260601-0001.pdf"));
    // The message shows the path with the platform's separators, while the file itself is opened
    // through Qt's form with forward slashes.
    EXPECT_EQ(snackText(), QStringLiteral("Saved to ") + QDir::toNativeSeparators(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const testing::PdfFacts paper = testing::readPdf(file.readAll());
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_TRUE(receiptTextInOrder(paper.text, {"Receipt #: FEE-20260601-0001", "Collected By: Priya Nair"}));

    // The two dots, both slashes and the space each turn into "_", so "../x/FEE 1" becomes
    // "___x_FEE_1". With the underscore that ends the prefix, four stand before the x. The hyphens
    // of the first receipt were kept.
    receipt.receiptNumber = QStringLiteral("../x/FEE 1");
    open(receipt);
    pressButton(QStringLiteral("Save PDF"));
    EXPECT_TRUE(
        QFile::exists(QDir(env_.documentsFolder.path()).filePath(QStringLiteral("Fee_Receipt____x_FEE_1.pdf"))));
    // Two files for two saves: the second neither replaced the first nor left anything else
    // behind.
    EXPECT_EQ(QDir(env_.documentsFolder.path()).entryList(QDir::Files).size(), 2);
}

// Empty texts leave the labels with nothing after them.
TEST_F(FeeReceiptScreenTest, EmptyTextsShowTheLabelsAlone) {
    // A receipt with its default values, so the amount is zero and still has to show two decimals.
    open(FeeReceiptExtra{});

    EXPECT_EQ(shown("feeReceiptNumber"), "Receipt #: ");
    EXPECT_EQ(shown("feeReceiptDate"), "Date: ");
    EXPECT_EQ(infoRows(), (QStringList{"Student Name:|", "Admission No:|", "Class:|", "Installment:|"}));
    EXPECT_EQ(shown("feeReceiptAmount"), QStringLiteral("\u20B9") + "0.00");
    EXPECT_EQ(shown("feeReceiptCollector"), "Collected By: ");

    pressPrint();
    ASSERT_EQ(env_.printing->jobs.size(), 1u);
    // The prefix and the extension remain when the number is empty; the job still gets a name.
    EXPECT_EQ(env_.printing->jobs[0].name, "Fee_Receipt_.pdf");
    const testing::PdfFacts paper = testing::readPdf(env_.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    // The fragments leave out the space that follows the colon on screen, so the check does not
    // depend on trailing blanks surviving in the text read from the PDF.
    EXPECT_TRUE(receiptTextInOrder(paper.text, {"Receipt #:", "Date:", "Student Name:", "Class:", "Admission No:",
                                                "Installment:", "Rs. 0.00", "Collected By:"}));
}

// Without a readable record of the school in effect the receipt is headed "Morvik School", also on paper;
// another school's record does not stand in for it.
TEST_F(FeeReceiptScreenTest, SchoolWithoutARecordIsHeadedMorvikSchool) {
    // The fixture has already stored school A, so its record is removed before the screen opens.
    // School B is then the only record left, which would reveal a lookup that takes whatever
    // school it finds.
    ASSERT_TRUE(env_.service().collection(collections::schools).doc(QStringLiteral("A")).remove());
    env_.putSchool(QStringLiteral("B"), QStringLiteral("Other School"));
    open(sampleFeeReceipt());

    EXPECT_EQ(shown("feeReceiptSchoolName"), "Morvik School");
    pressPrint();
    ASSERT_EQ(env_.printing->jobs.size(), 1u);
    const testing::PdfFacts paper = testing::readPdf(env_.printing->jobs[0].pdf);
    ASSERT_TRUE(paper.read) << paper.error.toStdString();
    EXPECT_TRUE(paper.text.contains(QStringLiteral("Morvik School")));
    EXPECT_FALSE(paper.text.contains(QStringLiteral("Other School")));
}

// Cancelling is an ordinary outcome: the document was made and handed over, hence one job, but
// nothing is logged as an error and no label changes.
TEST_F(FeeReceiptScreenTest, CancelledDialogDoesNothing) {
    env_.printing->answer = PrintOutcome::cancelled;
    open(sampleFeeReceipt());
    const QStringList before = allTexts();
    // Capturing starts after the screen has opened, so what is matched below comes from the press
    // and not from loading.
    testing::ConsoleCapture console;

    pressPrint();

    EXPECT_EQ(env_.printing->jobs.size(), 1u);
    EXPECT_TRUE(console.matching(QStringLiteral("UNCAUGHT")).isEmpty()) << console.lines().join(u'\n').toStdString();
    EXPECT_EQ(allTexts(), before);
}

// A printer that fails: the error goes to the log of uncaught errors; the view neither changes nor says so.
TEST_F(FeeReceiptScreenTest, PrinterFailureGoesToTheLogOfUncaughtErrors) {
    // The log line joins the code and the message with a colon, which gives the text looked for
    // below.
    env_.printing->answer = PlatformError(QStringLiteral("unavailable"), QStringLiteral("The printer is out of paper"));
    open(sampleFeeReceipt());
    const QStringList before = allTexts();
    testing::ConsoleCapture console;

    pressPrint();

    const QStringList traced = console.matching(QStringLiteral("UNCAUGHT"));
    // Exactly one entry: the failure is neither lost nor reported twice. The check also guards the
    // access to the first element.
    ASSERT_EQ(traced.size(), 1) << console.lines().join(u'\n').toStdString();
    EXPECT_TRUE(traced[0].contains(QStringLiteral("unavailable: The printer is out of paper")))
        << traced[0].toStdString();
    EXPECT_EQ(allTexts(), before);
}

// The test framework creates fixtures without arguments, so leaving out the print dialog takes a
// class of its own that passes false on.
class FeeReceiptWithoutPrinting : public FeeReceiptScreenTest {
protected:
    FeeReceiptWithoutPrinting() : FeeReceiptScreenTest(false) {}
};

// A host without a print dialog: the press is logged as an uncaught error, and nothing else happens.
TEST_F(FeeReceiptWithoutPrinting, PressIsLoggedAsAnUncaughtError) {
    open(sampleFeeReceipt());
    const QStringList before = allTexts();
    testing::ConsoleCapture console;

    pressPrint();

    const QStringList traced = console.matching(QStringLiteral("UNCAUGHT"));
    ASSERT_EQ(traced.size(), 1) << console.lines().join(u'\n').toStdString();
    // The text tells this case apart from a printer's failure, which is logged under the same
    // mark.
    EXPECT_TRUE(traced[0].contains(QStringLiteral("no print dialog"))) << traced[0].toStdString();
    EXPECT_EQ(allTexts(), before);
}

} // namespace
} // namespace morvik
