/*
 * Checks the figures on the library dashboard and the report page against one fixed set of loans,
 * and that the dashboard's cards lead to their screens. SetUp stores books and loans and then sets
 * the clock, on which the overdue count depends. A page takes its figures from the loans read when
 * it opens, so a test changes a loan or sets a read failure first and opens the page afterwards. A
 * failed loan read must show as zeros and leave the rest of the page working.
 */
#include "app/features/library/presentation/library_dashboard_screen.h"

#include "app/core/presentation/primary_container_tile.h"
#include "app/features/library/presentation/library_issue_return_screen.h"
#include "app/features/library/presentation/library_reports_screen.h"

#include "library_screens_harness.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::rowButton;
using testing::sampleBook;
using testing::sampleLoan;

// School A's library: two titles of five copies; loans "Issued" twice (one of them overdue since
// 3 June), "Overdue" once, and returned three times: fines of ₹15.00 and ₹12.50 paid, one of ₹20.00
// unpaid.
class LibraryDashboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.storeBook(sampleBook(QStringLiteral("b-1"), 5));
        env_.storeBook(sampleBook(QStringLiteral("b-2"), 5));
        // Keeps the sample's due date, which has to lie after the clock set below; otherwise the
        // reports would count three overdue loans instead of two.
        BookTransaction onTime = sampleLoan(QStringLiteral("t-1"));
        BookTransaction late = sampleLoan(QStringLiteral("t-2"));
        // Past due but still marked "Issued", so this loan counts both among the issued and among
        // the overdue ones.
        late.dueDate = testing::libraryTime(3);
        BookTransaction overdue = sampleLoan(QStringLiteral("t-3"));
        overdue.status = loanStatusOverdue;
        overdue.dueDate = testing::libraryTime(4);
        for (BookTransaction loan : {onTime, late, overdue})
            env_.storeLoan(loan);
        // The fine status stays as sampleLoan() sets it, and the totals need it to be paid: 1500 +
        // 1250 paise make the ₹27.50 expected by the tests.
        for (const auto& [id, paise] : {std::pair{"t-4", 1500}, std::pair{"t-5", 1250}}) {
            BookTransaction returned = sampleLoan(QString::fromUtf8(id));
            returned.status = loanStatusReturned;
            returned.returnDate = testing::libraryTime(5);
            returned.fineAmount = Money::fromPaise(paise);
            env_.storeLoan(returned);
        }
        BookTransaction unpaid = sampleLoan(QStringLiteral("t-6"));
        unpaid.status = loanStatusReturned;
        unpaid.returnDate = testing::libraryTime(5);
        unpaid.fineAmount = Money::fromPaise(2000);
        unpaid.fineStatus = fineStatusUnpaid;
        env_.storeLoan(unpaid);
        // Must come after both early due dates, 3 and 4 June, for those two loans to be overdue.
        env_.deskClock.set(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    }
    LibraryDashboardScreen* dashboard() { return env_.page<LibraryDashboardScreen>(); }
    // Gives titles, issued loans and collected fines in that order. It dereferences dashboard(),
    // so a test checks that for null first.
    QStringList figures() {
        return {dashboard()->totalBooksFigure()->text(), dashboard()->issuedBooksFigure()->text(),
                dashboard()->fineCollectedFigure()->text()};
    }

    testing::LibraryScreens env_;
};

TEST_F(LibraryDashboardTest, CountsTitlesIssuedLoansAndThePaidFinesOnly) {
    env_.reopen(QStringLiteral("/dashboard/library"));
    ASSERT_NE(dashboard(), nullptr);
    // Titles are counted, not their ten copies. The issued figure takes t-1 and t-2 and passes
    // over t-3, whose status is "Overdue"; the unpaid ₹20.00 stays out of the fines.
    EXPECT_EQ(figures(), (QStringList{"2", "2", "\u20B927.50"}));
    for (PrimaryContainerTile* card : dashboard()->actionCards())
        EXPECT_EQ(card->size(), QSize(200, 120)) << card->title().toStdString();
}

TEST_F(LibraryDashboardTest, MarkReturnedLowersIssuedBooksOnceTheLoansAreReadAgain) {
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    auto* desk = env_.page<LibraryIssueReturnScreen>();
    ASSERT_NE(desk, nullptr);
    // Row 0 has to be one of the two loans marked "Issued": returning the one marked "Overdue"
    // would leave the figure at 2, not bring it down to 1.
    QPushButton* markReturned = rowButton(*desk->loanList(), 0, QStringLiteral("Mark Returned"));
    ASSERT_NE(markReturned, nullptr);
    markReturned->click();
    drainEvents();
    env_.go(QStringLiteral("/dashboard/library"));
    ASSERT_NE(dashboard(), nullptr);
    EXPECT_EQ(dashboard()->issuedBooksFigure()->text(), QStringLiteral("1"));
}

TEST_F(LibraryDashboardTest, AFailingLoanListCountsZeroAndEveryCardStillGoesToItsScreen) {
    // Stays in force for the whole loop, in which the dashboard is opened once per card. The books
    // are still readable, so their figure remains 2 while both loan figures drop to zero.
    env_.repository->loanReadFailure = ServerFailure(QStringLiteral("loans unreadable"));
    // Listed in the order of actionCards(), because one index is used for both.
    const QStringList destinations{"/dashboard/library/books", "/dashboard/library/issue-return",
                                   "/dashboard/library/workflow", "/dashboard/library/reports"};
    for (qsizetype card = 0; card < destinations.size(); ++card) {
        // The click of the previous round left the dashboard, so it has to be opened again.
        env_.reopen(QStringLiteral("/dashboard/library"));
        ASSERT_NE(dashboard(), nullptr);
        EXPECT_EQ(figures(), (QStringList{"2", "0", "\u20B90.00"}));
        PrimaryContainerTile* tile = dashboard()->actionCards().at(static_cast<std::size_t>(card));
        QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
        EXPECT_EQ(env_.location(), destinations[card]) << tile->title().toStdString();
        EXPECT_FALSE(env_.router().canPop()) << "a card replaces the location";
    }
}

TEST_F(LibraryDashboardTest, TheReportCardsCountTheLoadedLoans) {
    env_.reopen(QStringLiteral("/dashboard/library/reports"));
    auto* reports = env_.page<LibraryReportsScreen>();
    ASSERT_NE(reports, nullptr);
    // The two counts overlap: t-1 and t-2 are issued, t-2 and t-3 are overdue, so together they do
    // not give the number of open loans.
    EXPECT_EQ(reports->issuedLine()->text(), QStringLiteral("Currently 2 issued"));
    EXPECT_EQ(reports->overdueLine()->text(), QStringLiteral("2 books overdue"));
    EXPECT_EQ(reports->fineLine()->text(), QStringLiteral("Total \u20B927.50 collected"));

    env_.repository->loanReadFailure = ServerFailure(QStringLiteral("loans unreadable"));
    env_.reopen(QStringLiteral("/dashboard/library/reports"));
    // The page is looked up again after reopening, as the earlier pointer belongs to the page that
    // was left.
    reports = env_.page<LibraryReportsScreen>();
    EXPECT_EQ(reports->issuedLine()->text(), QStringLiteral("Currently 0 issued"));
    EXPECT_EQ(reports->overdueLine()->text(), QStringLiteral("0 books overdue"));
    EXPECT_EQ(reports->fineLine()->text(), QStringLiteral("Total \u20B90.00 collected"));
}

} // namespace
} // namespace morvik
