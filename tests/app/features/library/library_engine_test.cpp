/*
 * Pins down the lending rules of LibraryEngine: when a book may be issued, renewed or returned,
 * how late days and fines are worked out, and how overdue loans, searches and stock totals are
 * found. No screen or store takes part; a test hands over sample books or loans, with a
 * ManualClock where time matters, and looks at the result. The validate calls give no value when
 * the action is allowed and otherwise the message of the first rule broken, so the order of the
 * rules is tested too. The apply calls return a changed loan and leave the one passed in as it
 * was. Search and stock totals need no engine object.
 */
#include "app/features/library/domain/library_engine.h"

#include "library_fixtures.h"

#include "morvik/platform/clock.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::libraryTime;
using testing::sampleBook;
using testing::sampleLoan;

// Durations are in milliseconds because the clocks and due dates are moved with addMSecs. A day is
// 86,400,000 of them: 24 hours that pass, not a step on the calendar.
constexpr qint64 libraryMinute = 60 * 1000;
constexpr qint64 libraryHour = 60 * libraryMinute;
constexpr qint64 libraryDay = 24 * libraryHour;

// One attempt to borrow; an empty message means that it is allowed. The open loans are given as a
// number, from which the test builds the list.
struct LibraryIssueCase {
    const char* name;
    QString memberId;
    qint64 copies;
    QString status;
    int openLoans;
    std::optional<QString> message;

    // GoogleTest finds this friend through the argument's type and prints the case's name in a
    // failure instead of the raw bytes of the struct. The other tables below do the same.
    friend void PrintTo(const LibraryIssueCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryIssueCheck : public ::testing::TestWithParam<LibraryIssueCase> {};

TEST_P(LibraryIssueCheck, GivesTheFirstFailingRulesMessage) {
    const LibraryIssueCase& c = GetParam();
    const ManualClock clock(libraryTime(10).dateTime);
    Book book = sampleBook();
    book.availableCopies = c.copies;
    book.status = c.status;
    // The same sample loan repeated, since the limit depends on how many loans are passed in.
    const std::vector<BookTransaction> open(static_cast<std::size_t>(c.openLoans), sampleLoan());
    EXPECT_EQ(LibraryEngine(clock).validateIssue(open, book, c.memberId), c.message);
}

// The first three rows break several rules at once, so the message tells which rule is checked
// first: member, then copies, then status, then the member's loans. A member id of two blanks
// counts as empty. The last two rows mark the limit: with 2 open loans a third is allowed, with 3
// a fourth is refused.
INSTANTIATE_TEST_SUITE_P(
    Order, LibraryIssueCheck,
    ::testing::Values(LibraryIssueCase{"an empty member before the copies", "  ", 0, "Lost", 3,
                                       QStringLiteral("Member required")},
                      LibraryIssueCase{"the copies before the status", "st-1", 0, "Damaged", 3,
                                       QStringLiteral("No copies available")},
                      LibraryIssueCase{"the status before the member's loans", "st-1", 1, "Lost", 3,
                                       QStringLiteral("Book not issuable (Lost)")},
                      LibraryIssueCase{"two open loans may borrow a third", "st-1", 1, "Available", 2, std::nullopt},
                      LibraryIssueCase{"three open loans are the most", "st-1", 1, "Available", 3,
                                       QStringLiteral("Member has reached max active issues (3)")}));

// The number of earlier renewals is passed in beside the loan, so the engine is told it and need
// not find it from the loan.
struct LibraryRenewCase {
    const char* name;
    QString status;
    qint64 earlierRenewals;
    qint64 pastDue; // milliseconds past the due date now
    std::optional<QString> message;

    friend void PrintTo(const LibraryRenewCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryRenewCheck : public ::testing::TestWithParam<LibraryRenewCase> {};

TEST_P(LibraryRenewCheck, GivesTheFirstFailingRulesMessage) {
    const LibraryRenewCase& c = GetParam();
    BookTransaction loan = sampleLoan();
    loan.status = c.status;
    // The clock is set from the loan's own due date, so a row says how late it is without
    // depending on the sample's dates; a negative value is a time before the due date.
    const ManualClock clock(loan.dueDate.dateTime.addMSecs(c.pastDue));
    EXPECT_EQ(LibraryEngine(clock).validateRenew(c.earlierRenewals, loan), c.message);
}

// Status is checked first, then the number of renewals, then lateness. "Overdue" still counts as
// an open status, so that loan is refused for being late and not for its status. Lateness counts
// in whole days: five hours past due is no late day yet, and the renewal is allowed.
INSTANTIATE_TEST_SUITE_P(Order, LibraryRenewCheck,
                         ::testing::Values(LibraryRenewCase{"a returned loan before its renewals", "Returned", 2,
                                                            3 * libraryDay,
                                                            QStringLiteral("Only issued books can be renewed")},
                                           LibraryRenewCase{"a lost loan is not open", "Lost", 0, -libraryDay,
                                                            QStringLiteral("Only issued books can be renewed")},
                                           LibraryRenewCase{"two renewals before lateness, on time too", "Issued", 2,
                                                            -libraryDay, QStringLiteral("Max renewals reached (2)")},
                                           LibraryRenewCase{"a day late", "Overdue", 1, libraryDay,
                                                            QStringLiteral("Clear overdue before renew")},
                                           LibraryRenewCase{"once renewed and five hours past due", "Issued", 1,
                                                            5 * libraryHour, std::nullopt}));

// A renewal lengthens the loan: renewed on its issue day it is due a loan period after its old due date.
TEST(LibraryEngine, ARenewalAddsALoanPeriodToTheLaterOfDueDateAndNow) {
    const BookTransaction loan = sampleLoan();
    for (const qint64 pastDue : {-10 * libraryDay, -libraryHour, 0LL, 5 * libraryHour}) {
        const ManualClock clock(loan.dueDate.dateTime.addMSecs(pastDue));
        // An hour before the due date the new date is the old one plus 14 days; five hours after
        // it, the count starts from now, so the loan is due 14 days and 5 hours after the old
        // date. At exactly the due time both starting points are the same instant.
        const QDateTime from = pastDue < 0 ? loan.dueDate.dateTime : clock.now();
        EXPECT_EQ(LibraryEngine(clock).applyRenew(loan).dueDate.dateTime, from.addMSecs(14 * libraryDay)) << pastDue;
    }
}

// A loan already marked overdue can be returned like an issued one. All other statuses tried here,
// the empty one included, are refused with the same message.
TEST(LibraryEngine, OnlyAnOpenLoanCanBeReturned) {
    const ManualClock clock(libraryTime(10).dateTime);
    const LibraryEngine engine(clock);
    for (const char* status : {"Issued", "Overdue"}) {
        BookTransaction loan = sampleLoan();
        loan.status = QString::fromLatin1(status);
        EXPECT_EQ(engine.validateReturn(loan), std::nullopt) << status;
    }
    for (const char* status : {"Returned", "Lost", ""}) {
        BookTransaction loan = sampleLoan();
        loan.status = QString::fromLatin1(status);
        EXPECT_EQ(engine.validateReturn(loan), QStringLiteral("Transaction is not open for return")) << status;
    }
}

// One return: how long after the due time it happens, and the late days and fine that must follow.
struct LibraryLatenessCase {
    const char* name;
    qint64 afterDue;
    qint64 lateDays;
    qint64 finePaise;
    QString fineStatus;

    friend void PrintTo(const LibraryLatenessCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryLateness : public ::testing::TestWithParam<LibraryLatenessCase> {};

TEST_P(LibraryLateness, CountsWholeDaysAndFinesFiveRupeesEachCollectedAtTheDesk) {
    const LibraryLatenessCase& c = GetParam();
    const BookTransaction loan = sampleLoan();
    // The clock reads 1 June, before the loan is due, while the return time is passed in
    // separately. Late days taken from the clock would be 0 in all rows, so the late ones show
    // that returnedAt is used.
    const ManualClock clock(libraryTime(1).dateTime);
    const LibraryEngine engine(clock);
    const PreciseDateTime returnedAt(loan.dueDate.dateTime.addMSecs(c.afterDue));
    const BookTransaction returned = engine.applyReturn(returnedAt, loan);
    EXPECT_EQ(returned.lateDays, c.lateDays);
    // 500 paise for each whole late day: 10 days and 3 hours count as 10 days and cost 5000 paise.
    EXPECT_EQ(returned.fineAmount, Money::fromPaise(c.finePaise));
    // "Paid" is set even when there is no fine, so the status alone does not tell whether money
    // was taken.
    EXPECT_EQ(returned.fineStatus, c.fineStatus);
    EXPECT_EQ(returned.status, loanStatusReturned);
    EXPECT_EQ(returned.returnDate, returnedAt);
    EXPECT_EQ(returned.updatedAt, returnedAt);
    EXPECT_EQ(returned.issueDate, loan.issueDate);
}

// Part of a day is dropped: one minute short of 24 hours costs nothing, and 24 hours exactly cost
// the first 500 paise. A return two days early gives 0 late days, not -2.
INSTANTIATE_TEST_SUITE_P(
    Table, LibraryLateness,
    ::testing::Values(LibraryLatenessCase{"at the due time", 0, 0, 0, "Paid"},
                      LibraryLatenessCase{"23 h 59 min after", 23 * libraryHour + 59 * libraryMinute, 0, 0, "Paid"},
                      LibraryLatenessCase{"24 h after", libraryDay, 1, 500, "Paid"},
                      LibraryLatenessCase{"10 days and 3 h after", 10 * libraryDay + 3 * libraryHour, 10, 5000, "Paid"},
                      LibraryLatenessCase{"an early return", -2 * libraryDay, 0, 0, "Paid"}));

struct LibraryCollectedFineCase {
    const char* name;
    qint64 finePaise;
    const char* fineStatus;
    bool collected;
};

class LibraryCollectedFine : public ::testing::TestWithParam<LibraryCollectedFineCase> {};

// Amount and status must both fit. An on-time return is marked "Paid" with a fine of zero, so the
// amount has to be checked as well, or such returns would count as collected fines.
TEST_P(LibraryCollectedFine, IsAFineAboveZeroMarkedPaid) {
    BookTransaction loan = sampleLoan();
    loan.status = loanStatusReturned;
    loan.fineAmount = Money::fromPaise(GetParam().finePaise);
    loan.fineStatus = QString::fromLatin1(GetParam().fineStatus);
    EXPECT_EQ(loan.hasCollectedFine(), GetParam().collected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Table, LibraryCollectedFine,
                         ::testing::Values(LibraryCollectedFineCase{"paid", 1500, "Paid", true},
                                           LibraryCollectedFineCase{"unpaid", 1500, "Unpaid", false},
                                           LibraryCollectedFineCase{"no status", 1500, "", false},
                                           LibraryCollectedFineCase{"no fine", 0, "Paid", false}));

TEST(LibraryEngine, TheLoanPeriodIsFourteenTimes24HoursOfTheInstant) {
    // Must come before the dates below: a QDateTime built from a date and a time is read in the
    // local time zone, and the result for 20 March depends on Berlin's clock change.
    const testing::ScopedTimeZone berlin("Europe/Berlin");
    const PreciseDateTime march10(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    // These 14 days end before the clock change, so the time of day stays 9:00.
    EXPECT_EQ(LibraryEngine::defaultDueDate(march10), PreciseDateTime(QDateTime(QDate(2026, 3, 24), QTime(9, 0))));
    // The clocks go forward on 29 March: the due time is an hour later on the clock.
    const PreciseDateTime march20(QDateTime(QDate(2026, 3, 20), QTime(9, 0)));
    const PreciseDateTime due = LibraryEngine::defaultDueDate(march20);
    // 9:00 on 20 March is 8:00 UTC. The same UTC time on 3 April is 10:00 in Berlin, where summer
    // time has begun.
    EXPECT_EQ(due.dateTime.toLocalTime(), QDateTime(QDate(2026, 4, 3), QTime(10, 0)));
    // The elapsed time is what counts: 14 x 24 x 3600 is 1,209,600 seconds, whatever the wall
    // clock shows.
    EXPECT_EQ(march20.dateTime.secsTo(due.dateTime), 14 * 24 * 3600);
}

TEST(LibraryEngine, ARenewalIsDueFourteenDaysFromItselfAndMarksTheRemarks) {
    BookTransaction loan = sampleLoan();
    // A fine and late days are set beforehand to show what a renewal does with them: the late days
    // go back to 0, the fine is kept.
    loan.fineAmount = Money::fromPaise(700);
    loan.lateDays = 3;
    // Five hours past due, so the new due date is counted from the clock and not from the old due
    // date.
    ManualClock clock(loan.dueDate.dateTime.addMSecs(5 * libraryHour));
    const LibraryEngine engine(clock);
    const BookTransaction once = engine.applyRenew(loan);
    EXPECT_EQ(once.remarks, QStringLiteral("[renewed]"));
    EXPECT_EQ(once.dueDate, PreciseDateTime(clock.now().addMSecs(14 * libraryDay)));
    EXPECT_EQ(once.updatedAt, PreciseDateTime(clock.now()));
    EXPECT_EQ(once.status, loanStatusIssued);
    EXPECT_EQ(once.lateDays, 0);
    EXPECT_EQ(once.fineAmount, loan.fineAmount);
    clock.advanceMs(libraryDay);
    // A second renewal appends another mark after a blank and does not replace the first, so the
    // remarks keep one mark for each renewal.
    EXPECT_EQ(engine.applyRenew(once).remarks, QStringLiteral("[renewed] [renewed]"));
}

TEST(LibraryEngine, OverdueLoansAreOpenUnreturnedAndPastDueInTheirOrder) {
    // One minute past the sample loan's due time: enough to make it overdue, far too little for a
    // late day.
    const ManualClock clock(libraryTime(15).dateTime.addMSecs(libraryMinute));
    BookTransaction oneMinute = sampleLoan(QStringLiteral("t-late"));
    BookTransaction notYet = sampleLoan(QStringLiteral("t-future"));
    notYet.dueDate = libraryTime(16);
    BookTransaction returned = sampleLoan(QStringLiteral("t-returned"));
    // This loan is kept out of the list because it has been returned, whatever its due date says.
    returned.status = loanStatusReturned;
    returned.returnDate = libraryTime(14);
    BookTransaction markedOverdue = sampleLoan(QStringLiteral("t-marked"));
    markedOverdue.status = loanStatusOverdue;
    markedOverdue.dueDate = libraryTime(2);
    QStringList ids;
    // The loan marked overdue is passed first and the sample loan last; the result must keep that
    // order and not sort by due date or id.
    for (const BookTransaction& loan : LibraryEngine(clock).overdue({markedOverdue, notYet, returned, oneMinute}))
        ids << loan.id;
    EXPECT_EQ(ids, (QStringList{"t-marked", "t-late"}));
    // Being overdue and having late days are different things: the list takes a loan as soon as
    // its due time has passed, while lateDays() waits for a full 24 hours, so this loan is listed
    // but would bring no fine.
    EXPECT_EQ(LibraryEngine(clock).lateDays(oneMinute.dueDate), 0);
}

struct LibrarySearchCase {
    const char* name;
    QString query;
    QStringList ids;

    friend void PrintTo(const LibrarySearchCase& c, std::ostream* os) { *os << c.name; }
};

class LibrarySearch : public ::testing::TestWithParam<LibrarySearchCase> {};

TEST_P(LibrarySearch, MatchesSevenFieldsIgnoringCaseInTheGivenOrder) {
    // Keeps the sample's own values, so the ISBN, publisher, rack and shelf queries in the table
    // depend on what sampleBook() fills in.
    Book jungle = sampleBook(QStringLiteral("b-1"));
    Book atlas = sampleBook(QStringLiteral("b-2"));
    atlas.title = QStringLiteral("World Atlas");
    atlas.author = QStringLiteral("Oxford");
    atlas.category = QStringLiteral("Reference");
    atlas.accessionNumber = QStringLiteral("ACC-777");
    // ISBN and publisher are optional; a search must cope with a book that has neither.
    atlas.isbn.reset();
    atlas.publisher.reset();
    atlas.rackNumber = QStringLiteral("R-1");
    atlas.shelfNumber = QStringLiteral("S-2");
    // Plants the word "Puffin" in a field that is not searched: if the edition were searched too,
    // the query "puffin" would return this book as well.
    atlas.edition = QStringLiteral("Puffin edition");
    QStringList ids;
    // The atlas, b-2, is passed first, so a result of b-2 before b-1 shows the given order and not
    // an order by id.
    for (const Book& book : LibraryEngine::searchBooks({atlas, jungle}, GetParam().query))
        ids << book.id;
    EXPECT_EQ(ids, GetParam().ids);
}

// The query is trimmed and compared without regard to case, so "  JUNGLE  " matches and three
// blanks act like no query at all. The search box of the book list page behaves differently: there
// a trailing blank counts. The rack is searched, the shelf on its own is not.
INSTANTIATE_TEST_SUITE_P(Table, LibrarySearch,
                         ::testing::Values(LibrarySearchCase{"blanks and capitals", "  JUNGLE  ", {"b-1"}},
                                           LibrarySearchCase{"a blank query finds every book", "   ", {"b-2", "b-1"}},
                                           LibrarySearchCase{"the accession number", "acc-", {"b-2", "b-1"}},
                                           LibrarySearchCase{"the ISBN", "0141325293", {"b-1"}},
                                           LibrarySearchCase{"the publisher, not the edition", "puffin", {"b-1"}},
                                           LibrarySearchCase{"the rack", "r-4", {"b-1"}},
                                           LibrarySearchCase{"a shelf alone finds nothing", "S-9", {}},
                                           LibrarySearchCase{"the language is not searched", "english", {}}));

// The pairs hold quantity and available copies for one book each. The summary's numbers are, in
// order, titles, copies owned, copies available and copies issued.
struct LibrarySummaryCase {
    const char* name;
    std::vector<std::pair<qint64, qint64>> quantityAndAvailable;
    LibraryStockSummary summary;

    friend void PrintTo(const LibrarySummaryCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryStock : public ::testing::TestWithParam<LibrarySummaryCase> {};

// The issued count is quantity less available, held between 0 and the quantity: 5 - 7 gives 0, and
// 5 - (-2) = 7 is cut to 5. The available copies are added up as they stand, so 7 and -2 appear
// unchanged. For two titles, 3 + 2 = 5 are available and 2 + 0 = 2 issued.
TEST_P(LibraryStock, SumsTheCopiesAndHoldsEachIssuedCountInItsQuantity) {
    std::vector<Book> books;
    for (const auto& [quantity, available] : GetParam().quantityAndAvailable) {
        Book book = sampleBook(QStringLiteral("b-%1").arg(books.size()));
        book.quantity = quantity;
        book.availableCopies = available;
        books.push_back(book);
    }
    EXPECT_EQ(LibraryEngine::inventorySummary(books).value(), GetParam().summary);
}

INSTANTIATE_TEST_SUITE_P(Table, LibraryStock,
                         ::testing::Values(LibrarySummaryCase{"no books", {}, {0, 0, 0, 0}},
                                           LibrarySummaryCase{"more on the shelf than owned", {{5, 7}}, {1, 5, 7, 0}},
                                           LibrarySummaryCase{"a negative shelf count", {{5, -2}}, {1, 5, -2, 5}},
                                           LibrarySummaryCase{"two titles", {{5, 3}, {2, 2}}, {2, 7, 5, 2}}));

TEST(LibraryEngine, ANegativeQuantityFailsTheStockSummary) {
    Book book = sampleBook();
    book.quantity = -1;
    // The first book is valid, yet one bad quantity fails the whole summary and no partial total
    // is given. The message names the book and its value, so the faulty record can be found.
    const auto summary = LibraryEngine::inventorySummary({sampleBook(QStringLiteral("b-0")), book});
    ASSERT_FALSE(summary);
    EXPECT_EQ(summary.failure().message, QStringLiteral("Invalid argument: book b-1 has a negative quantity (-1)"));
}

} // namespace
} // namespace morvik
