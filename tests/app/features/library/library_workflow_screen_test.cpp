/*
 * Drives the library's workflow page as a librarian would: fill in fields, click, let the event
 * loop run, then check the message, the lists and the stored documents. The fixture opens the page
 * on a catalogue of one book, and its helpers look the page up again on each call because `reopen`
 * replaces it. Records stored behind the page's back show up after a reopen or a new search. Later
 * tests pause a long search between pages, or look at the buttons from inside a repository call.
 */
#include "app/features/library/presentation/library_workflow_screen.h"
#include "app/features/library/data/library_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "library_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::rowButton;
using testing::sampleBook;
using testing::sampleLoan;

// The workflow desk of school A with book "b-1" (two copies) in its catalogue.
class LibraryWorkflowScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window starts on the idle page, so the book is in the store before the workflow page
        // is first opened.
        env_.storeBook(sampleBook(QStringLiteral("b-1"), 2));
        env_.reopen(QStringLiteral("/dashboard/library/workflow"));
        ASSERT_NE(screen(), nullptr);
    }

    LibraryWorkflowScreen* screen() { return env_.page<LibraryWorkflowScreen>(); }
    // No message and an empty one look alike here; a test that needs the difference asks
    // `screen()->message()` itself.
    QString message() { return screen()->message().value_or(QString()); }
    QString stateText() {
        // The slot has content while a text stands in for the loan list; without it the result is
        // empty.
        auto* label = screen()->openLoanState()->content() ? screen()->openLoanState()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    void issue(const QString& bookId, const QString& memberId) {
        screen()->bookIdField()->setText(bookId);
        screen()->memberIdField()->setText(memberId);
        // A click on a disabled button does nothing, so this helper needs a desk that is not busy.
        screen()->issueButton()->click();
        drainEvents();
    }
    void clickLoan(int row, const QString& text) {
        // The button is looked up at each click, as the rows may have been rebuilt since the last
        // action.
        QPushButton* button = rowButton(*screen()->openLoanList(), row, text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
        drainEvents();
    }

    testing::LibraryScreens env_;
};

// One refused issue: what is typed into the two fields and the message that must appear. `name`
// labels a failed check.
struct RefusedIssueCase {
    const char* name;
    const char* bookId;
    const char* memberId;
    const char* message;
};

// The fixture is already a `Test`, so the parameter comes from `WithParamInterface`;
// `TestWithParam` would add a second `Test` base.
class LibraryWorkflowRefusedIssue : public LibraryWorkflowScreenTest,
                                    public ::testing::WithParamInterface<RefusedIssueCase> {};

TEST_P(LibraryWorkflowRefusedIssue, ShowsTheRuleAndWritesNothing) {
    const RefusedIssueCase& c = GetParam();
    issue(QString::fromUtf8(c.bookId), QString::fromUtf8(c.memberId));
    EXPECT_EQ(message(), QString::fromUtf8(c.message)) << c.name;
    // The refusal must leave all three places alone: no loan document, both copies still
    // available, and an empty open list.
    EXPECT_TRUE(env_.stored(collections::libraryTransactions).empty()) << c.name;
    EXPECT_EQ(env_.storedBook(QStringLiteral("b-1"))->availableCopies, 2) << c.name;
    EXPECT_EQ(stateText(), QStringLiteral("No open transactions")) << c.name;
}

// Each case has one wrong input. The first uses a real book with a member id of blanks alone, so
// blanks count as empty; the second names a book that was not stored.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryWorkflowRefusedIssue,
                         ::testing::Values(RefusedIssueCase{"an empty member id", "b-1", "  ", "Member required"},
                                           RefusedIssueCase{"an unknown book", "b-404", "st-1", "Book not found"}));

TEST_F(LibraryWorkflowScreenTest, AnIssueNamesTheTitleAndDueDateAndListsTheLoanAsOpen) {
    screen()->memberTypeField()->setCurrentIndex(1);
    // `setCurrentIndex` does not emit `activated`, which Qt sends for a choice made by the user,
    // so the test emits it.
    Q_EMIT screen()->memberTypeField()->activated(1);
    // The blanks around both ids must be trimmed: the book is found and the loan carries "t-9".
    issue(QStringLiteral(" b-1 "), QStringLiteral(" t-9 "));
    // 1 June plus 14 days is 15 June.
    EXPECT_EQ(message(), QStringLiteral("Issued The Jungle Book due 2026-06-15"));
    ASSERT_EQ(screen()->openLoans().size(), 1u);
    EXPECT_EQ(screen()->openLoans().front().memberId, QStringLiteral("t-9"));
    EXPECT_EQ(screen()->openLoans().front().memberType, QStringLiteral("Teacher"));
    EXPECT_EQ(screen()->openLoanList()->rowCount(), 1);
    EXPECT_EQ(env_.storedBook(QStringLiteral("b-1"))->availableCopies, 1);

    // Only the issue clears the old message; "OK" clears it too.
    screen()->inventoryButton()->click();
    EXPECT_EQ(message(), QStringLiteral("Issued The Jungle Book due 2026-06-15"));
    // One title with two copies, one of them out: 2 - 1 = 1 available. No event loop run is needed
    // before this check, as a catalogue this short is read within the click.
    EXPECT_EQ(screen()->stockLine()->text(),
              QStringLiteral("Titles 1 \u00B7 Copies 2 \u00B7 Available 1 \u00B7 Issued 1"));
    screen()->dismissButton()->click();
    // The optional itself must be empty, not merely hold an empty text.
    EXPECT_FALSE(screen()->message());
}

TEST_F(LibraryWorkflowScreenTest, AReturnThreeDaysLateShowsItsFineAndTheLoanLeavesTheList) {
    BookTransaction loan = sampleLoan();
    env_.storeLoan(loan);
    // The sample loan is due on 15 June, so on 18 June it is three days late; at 5 rupees a day
    // the fine is 15.00.
    env_.deskClock.set(QDateTime(QDate(2026, 6, 18), QTime(9, 0)));
    // The loan was stored past the open page, so the page has to be opened again to list it.
    env_.reopen(QStringLiteral("/dashboard/library/workflow"));
    ASSERT_EQ(screen()->openLoans().size(), 1u);
    clickLoan(0, QStringLiteral("Return"));
    EXPECT_EQ(message(), QStringLiteral("Returned. Fine \u20B915.00 (Paid)"));
    EXPECT_TRUE(screen()->openLoans().empty());
    EXPECT_EQ(stateText(), QStringLiteral("No open transactions"));
}

TEST_F(LibraryWorkflowScreenTest, AThirdRenewalIsRefused) {
    env_.storeLoan(sampleLoan());
    env_.reopen(QStringLiteral("/dashboard/library/workflow"));
    clickLoan(0, QStringLiteral("Renew"));
    // The 14 days are added to the old due date, 15 June, and not to today: counted from 1 June
    // the loan would again be due on 15 June.
    EXPECT_EQ(message(), QStringLiteral("Renewed until 2026-06-29"));
    clickLoan(0, QStringLiteral("Renew"));
    clickLoan(0, QStringLiteral("Renew"));
    // The two renewals allowed are used up by the clicks before, so the third click gives the
    // refusal.
    EXPECT_EQ(message(), QStringLiteral("Max renewals reached (2)"));
}

TEST_F(LibraryWorkflowScreenTest, AnEmptySearchListsEveryBookAndUsePutsItsId) {
    env_.storeBook(sampleBook(QStringLiteral("b-2"), 3));
    env_.storeBook(sampleBook(QStringLiteral("b-3"), 1));
    screen()->searchButton()->click();
    // An empty query is no error: it matches the whole catalogue, "b-1" from the set-up and the
    // two books stored here.
    EXPECT_EQ(message(), QStringLiteral("3 matches"));
    ASSERT_EQ(screen()->resultList()->rowCount(), 3);
    // Results stand in id order, so row 1 is "b-2", the one with three copies.
    QPushButton* use = rowButton(*screen()->resultList(), 1, QStringLiteral("Use"));
    ASSERT_NE(use, nullptr);
    auto* row = qobject_cast<ListTile*>(screen()->resultList()->rowWidget(1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->subtitle(), QStringLiteral("Rudyard Kipling \u00B7 ACC-001 \u00B7 avail 3/3"));
    use->click();
    EXPECT_EQ(screen()->bookIdField()->text(), QStringLiteral("b-2"));
}

TEST_F(LibraryWorkflowScreenTest, ALoanOfAnUnknownStatusIsOpenAndItsButtonsGiveTheEngineMessages) {
    BookTransaction lost = sampleLoan();
    // A status outside the known ones must not hide a loan from the desk: it is listed as open,
    // while the returned loan "t-2" is left out.
    lost.status = QStringLiteral("Lost");
    env_.storeLoan(lost);
    BookTransaction returned = sampleLoan(QStringLiteral("t-2"));
    returned.status = loanStatusReturned;
    returned.returnDate = testing::libraryTime(3);
    env_.storeLoan(returned);
    env_.reopen(QStringLiteral("/dashboard/library/workflow"));
    ASSERT_EQ(screen()->openLoans().size(), 1u);
    EXPECT_EQ(screen()->openLoans().front().id, QStringLiteral("t-1"));
    clickLoan(0, QStringLiteral("Return"));
    // Listed does not mean returnable: each button passes the loan on and shows the reason it is
    // refused, which differs between the two actions.
    EXPECT_EQ(message(), QStringLiteral("Transaction is not open for return"));
    clickLoan(0, QStringLiteral("Renew"));
    EXPECT_EQ(message(), QStringLiteral("Only issued books can be renewed"));
}

TEST_F(LibraryWorkflowScreenTest, AFailedLoanReadShowsItsErrorNotAnEmptyList) {
    // Set before the reopen because the loans are read when the page opens. The set-up's own read
    // had succeeded.
    env_.repository->loanReadFailure = ServerFailure(QStringLiteral("loans unreadable"));
    env_.reopen(QStringLiteral("/dashboard/library/workflow"));
    EXPECT_EQ(stateText(), QStringLiteral("loans unreadable"));
    EXPECT_FALSE(screen()->openLoanList()->isVisible());
}

TEST_F(LibraryWorkflowScreenTest, AListedBookShowsItsCopiesAsStoredAfterAnIssueAndAReturn) {
    env_.storeBook(sampleBook(QStringLiteral("b-2"), 3));
    screen()->searchButton()->click();
    ASSERT_EQ(screen()->resultList()->rowCount(), 2);
    const auto subtitle = [this](int row) {
        auto* tile = qobject_cast<ListTile*>(screen()->resultList()->rowWidget(row));
        // Keeps the subtitle from its third part on: "Rudyard Kipling · ACC-001 · avail 2/2"
        // becomes "avail 2/2".
        return tile ? tile->subtitle().section(QStringLiteral(" \u00B7 "), 2) : QString();
    };
    EXPECT_EQ(subtitle(0), QStringLiteral("avail 2/2"));
    issue(QStringLiteral("b-1"), QStringLiteral("st-1"));
    ASSERT_EQ(message(), QStringLiteral("Issued The Jungle Book due 2026-06-15"));
    // No new search is made: the issue itself must refresh both the held result and its row, and
    // leave the row of "b-2" as it was.
    EXPECT_EQ(screen()->searchResults().at(0).availableCopies, 1);
    EXPECT_EQ(subtitle(0), QStringLiteral("avail 1/2"));
    EXPECT_EQ(subtitle(1), QStringLiteral("avail 3/3"));
    clickLoan(0, QStringLiteral("Return"));
    // The return refreshes the row in the same way, and the row count shows that the book was
    // updated in place and not added again.
    EXPECT_EQ(subtitle(0), QStringLiteral("avail 2/2"));
    EXPECT_EQ(screen()->resultList()->rowCount(), 2);
}

TEST_F(LibraryWorkflowScreenTest, ASearchAndTheStockOfALongCatalogueComeAfterTheirPagesWithTheDeskBusy) {
    std::vector<Book> catalogue;
    for (int n = 0; n < 1200; ++n) {
        // Ids are padded to five digits so that their text order is their number order; the check
        // of the last match relies on it.
        Book book = sampleBook(QStringLiteral("c-%1").arg(n, 5, 10, QLatin1Char('0')), 1);
        // Every fourth book, n = 0, 4, ... 1196, gets the title: 1200 / 4 = 300 matches, the last
        // being "c-01196". The query is in lower case, so matching must ignore case.
        if (n % 4 == 0) book.title = QStringLiteral("River %1").arg(n);
        catalogue.push_back(book);
    }
    ASSERT_TRUE(testing::storeLibraryRecords(env_.service(), catalogue));
    screen()->queryField()->setText(QStringLiteral("river"));
    screen()->searchButton()->click();
    // The click has returned but the remaining pages wait for the event loop, so the desk is busy,
    // issuing is off and no message stands yet.
    EXPECT_TRUE(screen()->isBusy());
    EXPECT_FALSE(screen()->issueButton()->isEnabled());
    EXPECT_FALSE(screen()->message());
    drainEvents();
    EXPECT_FALSE(screen()->isBusy());
    EXPECT_EQ(message(), QStringLiteral("300 matches"));
    EXPECT_EQ(screen()->resultList()->rowCount(), 300);
    EXPECT_EQ(screen()->searchResults().back().id, QStringLiteral("c-01196"));

    screen()->inventoryButton()->click();
    // The line stays hidden until the last page is in, so a partial total is not shown.
    EXPECT_FALSE(screen()->stockLine()->isVisible());
    drainEvents();
    // 1200 books of one copy plus "b-1" with two: 1201 titles and 1202 copies, none out.
    EXPECT_EQ(screen()->stockLine()->text(),
              QStringLiteral("Titles 1201 \u00B7 Copies 1202 \u00B7 Available 1202 \u00B7 Issued 0"));
}

TEST_F(LibraryWorkflowScreenTest, TheActionButtonsAreOffWhileAnActionRunsButUseAndOkStayOn) {
    env_.storeLoan(sampleLoan());
    env_.reopen(QStringLiteral("/dashboard/library/workflow"));
    // Fills the result list, so that there is a "Use" button to look at.
    screen()->searchButton()->click();
    QList<bool> enabledInside;
    env_.repository->inside = [&] {
        // An issue makes more than one repository call; the state is recorded at the first and
        // left alone after that.
        if (!enabledInside.isEmpty()) return;
        for (QPushButton* button : {screen()->issueButton(), screen()->reserveButton(), screen()->inventoryButton(),
                                    screen()->remindersButton(), screen()->searchButton(),
                                    rowButton(*screen()->openLoanList(), 0, QStringLiteral("Renew")),
                                    rowButton(*screen()->openLoanList(), 0, QStringLiteral("Return"))})
            enabledInside << button->isEnabled();
        enabledInside << rowButton(*screen()->resultList(), 0, QStringLiteral("Use"))->isEnabled()
                      << screen()->dismissButton()->isEnabled();
    };
    issue(QStringLiteral("b-1"), QStringLiteral("st-2"));
    // The seven action buttons come first and are off; the last two are "Use" and "OK".
    EXPECT_EQ(enabledInside, (QList<bool>{false, false, false, false, false, false, false, true, true}));
    EXPECT_FALSE(screen()->isBusy());
    EXPECT_TRUE(screen()->issueButton()->isEnabled());
    // The loan list may have been rebuilt by the issue, so the row's button is fetched again to
    // see that it is back on.
    EXPECT_TRUE(rowButton(*screen()->openLoanList(), 0, QStringLiteral("Return"))->isEnabled());
}

} // namespace
} // namespace morvik
