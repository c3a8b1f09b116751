#include "app/features/library/presentation/library_issue_return_screen.h"
#include "app/features/library/data/library_collections.h"

#include "app/core/presentation/morvik_text_field.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"

#include "library_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::rowButton;
using testing::sampleBook;
using testing::sampleLoan;

// The quick desk of school A with book "B-7", of which one copy is on the shelf.
class LibraryQuickDeskTest : public ::testing::Test {
protected:
    void SetUp() override {
        Book book = sampleBook(QStringLiteral("B-7"), 1);
        env_.storeBook(book);
        env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
        ASSERT_NE(screen(), nullptr);
    }
    LibraryIssueReturnScreen* screen() { return env_.page<LibraryIssueReturnScreen>(); }
    void issue(const QString& member, const QString& book) {
        screen()->memberField()->setText(member);
        screen()->bookField()->setText(book);
        screen()->issueButton()->click();
        drainEvents();
    }
    QString stateText() {
        const auto* label = screen()->stateSlot()->content() ? screen()->stateSlot()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    ListTile* card(int row) { return qobject_cast<ListTile*>(screen()->loanList()->rowWidget(row)); }

    testing::LibraryScreens env_;
};

TEST_F(LibraryQuickDeskTest, AnIssueStoresTheTrimmedIdsAsTypedAndEmptiesBothFields) {
    issue(QStringLiteral(" S-101 "), QStringLiteral(" B-7 "));
    const QDateTime now = env_.deskClock.now();
    const std::optional<BookTransaction> loan = env_.storedLoan(QString::number(now.toMSecsSinceEpoch()));
    ASSERT_TRUE(loan);
    EXPECT_EQ(loan->memberId, QStringLiteral("S-101"));
    EXPECT_EQ(loan->bookId, QStringLiteral("B-7"));
    EXPECT_EQ(loan->bookTitle, QStringLiteral("Book: B-7"));
    EXPECT_EQ(loan->memberType, QStringLiteral("Student"));
    EXPECT_EQ(loan->schoolId, testing::libraryScreensSchool);
    EXPECT_EQ(loan->issuedBy, QStringLiteral("admin"));
    EXPECT_EQ(loan->status, loanStatusIssued);
    EXPECT_EQ(loan->fineStatus, fineStatusUnpaid);
    EXPECT_EQ(loan->dueDate.dateTime, now.addSecs(1'209'600));
    EXPECT_EQ(screen()->memberField()->text(), QString());
    EXPECT_EQ(screen()->bookField()->text(), QString());
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 0);
    ASSERT_NE(card(0), nullptr);
    EXPECT_EQ(card(0)->title(), QStringLiteral("Book: Book: B-7 | Issued to: S-101"));
    EXPECT_EQ(card(0)->subtitle(), QStringLiteral("Status: Issued | Fine: \u20B90.0"));
}

struct MissingIdCase {
    const char* name;
    const char* member;
    const char* book;
};

class LibraryQuickDeskMissingId : public LibraryQuickDeskTest, public ::testing::WithParamInterface<MissingIdCase> {};

TEST_P(LibraryQuickDeskMissingId, SaysRequiredUnderTheEmptyFieldAndIssuesNothing) {
    const MissingIdCase& c = GetParam();
    issue(QString::fromUtf8(c.member), QString::fromUtf8(c.book));
    for (MorvikTextField* field : {screen()->memberField(), screen()->bookField()}) {
        const bool blank = field->text().trimmed().isEmpty();
        EXPECT_EQ(field->errorText(), blank ? QStringLiteral("Required") : QString()) << c.name;
    }
    EXPECT_EQ(screen()->memberField()->text(), QString::fromUtf8(c.member)) << c.name;
    EXPECT_EQ(screen()->bookField()->text(), QString::fromUtf8(c.book)) << c.name;
    EXPECT_TRUE(env_.stored(collections::libraryTransactions).empty()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryQuickDeskMissingId,
                         ::testing::Values(MissingIdCase{"no book id", "S-101", ""},
                                           MissingIdCase{"a blank member id", "  ", "B-7"}));

TEST_F(LibraryQuickDeskTest, TheSecondIssueOfTheLastCopyIsRefusedThroughTheListsError) {
    issue(QStringLiteral("S-101"), QStringLiteral("B-7"));
    env_.deskClock.advanceMs(1000);
    issue(QStringLiteral("S-102"), QStringLiteral("B-7"));
    EXPECT_TRUE(stateText().startsWith(QStringLiteral("Error: "))) << stateText().toStdString();
    EXPECT_TRUE(stateText().contains(QStringLiteral("No copies available"))) << stateText().toStdString();
    EXPECT_EQ(env_.stored(collections::libraryTransactions).size(), 1u);
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 0);
}

TEST_F(LibraryQuickDeskTest, TwoIssuesInOneMillisecondKeepBothLoans) {
    env_.storeBook(sampleBook(QStringLiteral("B-8"), 1));
    issue(QStringLiteral("S-101"), QStringLiteral("B-7"));
    issue(QStringLiteral("S-102"), QStringLiteral("B-8"));
    const qint64 now = env_.deskClock.now().toMSecsSinceEpoch();
    ASSERT_TRUE(env_.storedLoan(QString::number(now)));
    ASSERT_TRUE(env_.storedLoan(QString::number(now + 1)));
    EXPECT_EQ(env_.storedLoan(QString::number(now))->memberId, QStringLiteral("S-101"));
    EXPECT_EQ(env_.storedLoan(QString::number(now + 1))->memberId, QStringLiteral("S-102"));
}

TEST_F(LibraryQuickDeskTest, MarkReturnedRecordsTheReturnAsTypedOnceAndOnlyOnIssuedLoans) {
    BookTransaction late = sampleLoan(QStringLiteral("t-1"));
    late.bookId = QStringLiteral("B-7");
    late.dueDate = testing::libraryTime(1);
    late.fineAmount = Money::fromPaise(1250);
    env_.storeLoan(late);
    BookTransaction overdue = sampleLoan(QStringLiteral("t-2"));
    overdue.status = loanStatusOverdue;
    env_.storeLoan(overdue);
    env_.deskClock.set(QDateTime(QDate(2026, 6, 21), QTime(9, 0)));
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    ASSERT_EQ(screen()->loanList()->rowCount(), 2);
    EXPECT_EQ(card(0)->subtitle(), QStringLiteral("Status: Issued | Fine: \u20B912.5"));
    EXPECT_EQ(rowButton(*screen()->loanList(), 1, QStringLiteral("Mark Returned")), nullptr);

    QPushButton* markReturned = rowButton(*screen()->loanList(), 0, QStringLiteral("Mark Returned"));
    ASSERT_NE(markReturned, nullptr);
    markReturned->click();
    const std::optional<BookTransaction> returned = env_.storedLoan(QStringLiteral("t-1"));
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->status, loanStatusReturned);
    EXPECT_EQ(returned->lateDays, 0);
    EXPECT_EQ(returned->fineAmount, Money::fromPaise(1250));
    EXPECT_EQ(returned->returnDate->dateTime, env_.deskClock.now());
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 1);

    // A second press before the list is shown again is refused: no copy above the quantity.
    markReturned->click();
    drainEvents();
    EXPECT_TRUE(stateText().contains(QStringLiteral("Transaction is not open for return")))
        << stateText().toStdString();
    EXPECT_EQ(env_.storedBook(QStringLiteral("B-7"))->availableCopies, 1);
}

TEST_F(LibraryQuickDeskTest, AFailedReadShowsItsErrorAndAnEmptyListSaysSo) {
    EXPECT_EQ(stateText(), QStringLiteral("No transactions found."));
    env_.repository->loanReadFailure = ServerFailure(QStringLiteral("loans unreadable"));
    env_.reopen(QStringLiteral("/dashboard/library/issue-return"));
    EXPECT_EQ(stateText(), QStringLiteral("Error: ") + ServerFailure(QStringLiteral("loans unreadable")).toString());
    EXPECT_EQ(screen()->loanList()->rowCount(), 0);
}

} // namespace
} // namespace morvik
