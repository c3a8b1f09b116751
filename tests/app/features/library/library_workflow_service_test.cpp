/*
 * Tests the library desk's service as a whole: issuing, returning, renewing, reserving, reminding,
 * searching and counting stock, judged by the answer and by the documents each action leaves
 * behind. The environment signs a user in under the access rules, with a manual clock in place of
 * the real one, and stores a book and a student. Tests act through `desk()` and read the results
 * back through `all` and `audit`, after draining events where vouchers or notifications are
 * checked. Searches, stock counts and reminders come as runs that read a page per step, which a
 * helper carries to the end. The last suite repeats issue and return for several roles on three
 * database backends.
 */
#include "app/features/library/data/library_workflow_service.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/accounting/data/accounting_repository.h"
#include "app/features/library/data/library_record_json.h"
#include "app/features/library/presentation/library_providers.h"
#include "library_fixtures.h"
#include "app/core/session/core_collections.h"
#include "app/features/accounting/data/accounting_collections.h"
#include "app/features/communication/data/communication_collections.h"
#include "app/features/library/data/library_collections.h"
#include "morvik/platform/collection_names.h"

#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace morvik {
namespace {

using testing::sampleBook;
using testing::sampleLoan;

const QString deskSchoolA = QStringLiteral("school-a");

// The run's answer once every step is taken, and how many steps it took.
template <class T> FailureOr<T> deskRunResult(LibraryPagedRun<T> run, int* steps = nullptr) {
    // Starts at one because the step that finishes the run returns true and ends the loop
    // uncounted; a run done in its first step reports 1.
    int taken = 1;
    while (!run.step())
        ++taken;
    if (steps) *steps = taken;
    return run.result();
}

// Only the role and the uid vary; each user belongs to school A.
AppUser libraryUser(UserRole role, const QString& uid = QStringLiteral("desk-1")) {
    return AppUser{.uid = uid, .role = role, .schoolId = deskSchoolA};
}

// The library desk of school A signed in as `user`, over the real repository, audit trail and ledger
// posting service under the application's access rules. Book "b-1" has five copies; student "st-1"
// has an account of the school. The desk's clock starts on 1 June 2026 at 09:00.
class LibraryDeskEnvironment : public testing::RuledSignedInContainer {
public:
    explicit LibraryDeskEnvironment(std::optional<AppUser> user,
                                    const testing::BackendKind& backend = testing::memoryBackend())
        : RuledSignedInContainer(std::move(user), backend) {
        // The repository is not overridden here, so the service works on the real one. The school
        // is fixed, so a signed-out desk still has a school and its refusal must come from the
        // missing permission.
        start({hybridOfflineBootstrapProvider.overrideWithValue(nullptr), clockProvider.overrideWithValue(&deskClock),
               effectiveSchoolIdProvider.overrideWith([](Ref&) -> std::optional<QString> { return deskSchoolA; })});
        // EXPECT is used in this constructor because ASSERT returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(
            service().collection(collections::libraryBooks).doc("b-1").set(bookToDocument(sampleBook("b-1", 5))));
        // A notification is refused for a member without an account, so tests that expect one to
        // reach "st-1" depend on this document.
        EXPECT_TRUE(service()
                        .collection(collections::users)
                        .doc("st-1")
                        .set(DocumentMap{{QStringLiteral("schoolId"), deskSchoolA},
                                         {QStringLiteral("role"), QStringLiteral("student")}}));
    }

    LibraryWorkflowService& desk() { return *container().read(libraryWorkflowServiceProvider); }
    std::vector<DocumentSnapshot> all(const QString& collection) const {
        auto snapshot = service().collection(collection).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    // Finds the entries of one action, so a test is not disturbed by entries other actions leave.
    std::vector<DocumentSnapshot> audit(const QString& action) const {
        auto snapshot = service().collection(collections::auditLogs).whereEqualTo("action", action).get();
        EXPECT_TRUE(snapshot);
        return snapshot ? snapshot->documents() : std::vector<DocumentSnapshot>();
    }
    BookTransaction issue() {
        auto issued = desk().issueValidated("b-1", "st-1", "Student", deskSchoolA);
        // A failed issue is recorded as a test failure and a blank loan is handed back, so the
        // first message in the log names the real cause.
        EXPECT_TRUE(issued) << issued.failure().message.toStdString();
        return issued ? *issued : BookTransaction{};
    }

    // Service and test share this clock: advancing it makes a loan late without touching its
    // record.
    ManualClock deskClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
};

class LibraryWorkflowTest : public ::testing::Test {
protected:
    // What a voucher debits to cash in hand ("1000").
    Money cashDebits(const DocumentSnapshot& voucher) const {
        Money total;
        // Adds up debits and ignores credits, since a balanced voucher would otherwise come to
        // zero.
        for (const JournalLine& line : journalFromDocument(voucher, env_.deskClock).lines)
            if (line.accountCode == QStringLiteral("1000")) total += line.debit;
        return total;
    }

    LibraryDeskEnvironment env_{libraryUser(UserRole::librarian, QStringLiteral("lib-1"))};
};

TEST_F(LibraryWorkflowTest, AnIssueIsDueInFourteenDaysAndAudited) {
    const BookTransaction loan = env_.issue();
    EXPECT_EQ(loan.issuedBy, QStringLiteral("lib-1"));
    // The due time keeps the hour of issue: 1 June 09:00 plus 14 days is 15 June 09:00.
    EXPECT_EQ(loan.dueDate, PreciseDateTime(QDateTime(QDate(2026, 6, 15), QTime(9, 0))));
    // A new loan has no fine, and "nothing owed" is stored as paid.
    EXPECT_EQ(loan.fineStatus, fineStatusPaid);
    EXPECT_EQ(loan.status, loanStatusIssued);
    const auto entries = env_.audit("library.issue");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("details").toText(), loan.id + QStringLiteral(" book=b-1 member=st-1"));
    EXPECT_EQ(entries[0].get("module").toText(), QStringLiteral("library"));
    EXPECT_EQ(entries[0].get("userId").toText(), QStringLiteral("lib-1"));
}

TEST_F(LibraryWorkflowTest, AReturnTwoDaysLateCollectsTheFineAsCashAndTellsTheMemberOnly) {
    const BookTransaction loan = env_.issue();
    // 16 days after 1 June is 17 June, two days past the due date of 15 June. At 500 paise a day
    // the fine is 1000 paise, or 10 rupees.
    env_.deskClock.advanceSeconds(16 * 24 * 3600);
    const auto returned = env_.desk().returnValidated(loan);
    ASSERT_TRUE(returned) << returned.failure().message.toStdString();
    EXPECT_EQ(returned->lateDays, 2);
    EXPECT_EQ(returned->fineAmount, Money::fromPaise(1000));
    EXPECT_EQ(returned->fineStatus, fineStatusPaid);
    // Work the return left on the event loop must be done before the voucher and the notification
    // are looked for.
    testing::drainEvents();

    const auto vouchers = env_.all(collections::finJournalEntries);
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(vouchers[0].get("narration").toText(), QStringLiteral("Library fine ") + loan.id);
    EXPECT_EQ(vouchers[0].get("sourceModule").toText(), QStringLiteral("library"));
    // The voucher carries the loan's id as its source, which ties the cash back to the loan that
    // caused it.
    EXPECT_EQ(vouchers[0].get("sourceId").toText(), loan.id);
    EXPECT_EQ(cashDebits(vouchers[0]), Money::fromPaise(1000));
    EXPECT_EQ(bookTransactionFromDocument(env_.all(collections::libraryTransactions).front())->fineStatus,
              fineStatusPaid);

    const auto notifications = env_.all(collections::notifications);
    ASSERT_EQ(notifications.size(), 1u);
    const DocumentSnapshot& told = notifications[0];
    EXPECT_EQ(told.get("userId").toText(), QStringLiteral("st-1"));
    EXPECT_EQ(told.get("title").toText(), QStringLiteral("Book returned"));
    EXPECT_EQ(told.get("message").toText(), QStringLiteral("The Jungle Book returned. Fine: \u20B910.00 (Paid)."));
    // A return with a fine is told with high priority; the on-time return in a later test gets
    // "Normal".
    EXPECT_EQ(told.get("priority").toText(), QStringLiteral("High"));
    EXPECT_EQ(told.get("category").toText(), QStringLiteral("library"));
    EXPECT_FALSE(told.get("isRead").toBool());
    EXPECT_FALSE(told.get("isArchived").toBool());
    EXPECT_EQ(told.get("schoolId").toText(), deskSchoolA);
    // The time comes from the desk's clock, 17 June, and not from the machine's.
    EXPECT_EQ(told.get("timestamp").toText(), QStringLiteral("2026-06-17T09:00:00.000"));
    // A notice would be seen by more than the member, so the return must not leave one.
    EXPECT_TRUE(env_.all(collections::notices).empty());

    const auto entries = env_.audit("library.return");
    ASSERT_EQ(entries.size(), 1u);
    // The audit text gives the fine in rupees with one decimal, unlike the "10.00" shown to the
    // member.
    EXPECT_EQ(entries[0].get("details").toText(), loan.id + QStringLiteral(" fine=10.0 status=Returned"));
}

TEST_F(LibraryWorkflowTest, AFineReturnedOnTwoDesksIsCashOnceAndTheRefusedDeskPostsNothing) {
    const BookTransaction loan = env_.issue();
    // 17 days after the issue is 18 June, three days late: 3 x 500 = 1500 paise.
    env_.deskClock.advanceSeconds(17 * 24 * 3600);
    // Both desks hold the loan as issued; the first return collects ₹15, the second is refused.
    ASSERT_TRUE(env_.desk().returnValidated(loan));
    // `loan` is the copy made at the issue and still says issued, so the refusal has to come from
    // the stored status. Relying on the caller's copy would collect the fine twice.
    const auto again = env_.desk().returnValidated(loan);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().message, QStringLiteral("Transaction is not open for return"));
    testing::drainEvents();
    const auto vouchers = env_.all(collections::finJournalEntries);
    ASSERT_EQ(vouchers.size(), 1u);
    EXPECT_EQ(cashDebits(vouchers[0]), Money::fromPaise(1500));
}

TEST_F(LibraryWorkflowTest, AReturnOnTimePostsNothingAndIsNormal) {
    const BookTransaction loan = env_.issue();
    // Exactly 14 days brings the clock to the due moment itself, which does not yet count as late.
    env_.deskClock.advanceSeconds(14 * 24 * 3600);
    const auto returned = env_.desk().returnValidated(loan);
    ASSERT_TRUE(returned);
    EXPECT_EQ(returned->fineAmount, Money());
    EXPECT_EQ(returned->fineStatus, fineStatusPaid);
    testing::drainEvents();
    // A fine of zero must not produce an empty voucher, although the member is still told of the
    // return.
    EXPECT_TRUE(env_.all(collections::finJournalEntries).empty());
    const auto notifications = env_.all(collections::notifications);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].get("priority").toText(), QStringLiteral("Normal"));
    EXPECT_EQ(notifications[0].get("message").toText(),
              QStringLiteral("The Jungle Book returned. Fine: \u20B90.00 (Paid)."));
    EXPECT_EQ(env_.audit("library.return")[0].get("details").toText(),
              loan.id + QStringLiteral(" fine=0.0 status=Returned"));
}

TEST_F(LibraryWorkflowTest, ThirtyOverdueLoansRemindTheFirstTwentyFiveInStoreOrder) {
    QStringList expectedTitles;
    for (int i = 0; i < 30; ++i) {
        // Two-digit padding makes the ids sort in the order of `i`, so the first 25 in the store
        // are t-00 to t-24. Each loan has its own title so that the test can tell which ones were
        // reminded.
        BookTransaction loan = sampleLoan(QStringLiteral("t-%1").arg(i, 2, 10, QLatin1Char('0')));
        loan.schoolId = deskSchoolA;
        loan.bookTitle = QStringLiteral("Book %1").arg(i, 2, 10, QLatin1Char('0'));
        // Three days before 1 June is 29 May, the date the messages must name.
        loan.dueDate = testing::libraryTime(1).dateTime.addDays(-3);
        if (i < 25) expectedTitles << loan.bookTitle;
        ASSERT_TRUE(env_.service()
                        .collection(collections::libraryTransactions)
                        .doc(loan.id)
                        .set(bookTransactionToDocument(loan)));
    }
    const auto told = deskRunResult(env_.desk().sendOverdueReminders(deskSchoolA));
    ASSERT_TRUE(told) << told.failure().message.toStdString();
    // One run sends at most 25 reminders; the other five overdue loans are left out.
    EXPECT_EQ(*told, 25);

    QStringList titles;
    for (const DocumentSnapshot& notification : env_.all(collections::notifications)) {
        EXPECT_EQ(notification.get("title").toText(), QStringLiteral("Library book overdue"));
        EXPECT_EQ(notification.get("priority").toText(), QStringLiteral("High"));
        const QString message = notification.get("message").toText();
        EXPECT_TRUE(message.endsWith(QStringLiteral(" issued to st-1 was due 2026-05-29. Please return.")))
            << message.toStdString();
        // Takes the text before " issued", which is the book's title.
        titles << message.section(QStringLiteral(" issued"), 0, 0);
    }
    // Sorting makes the check independent of the order in which the notifications are stored; the
    // expected titles are in order already.
    titles.sort();
    EXPECT_EQ(titles, expectedTitles);
    EXPECT_TRUE(env_.all(collections::notices).empty());
    const auto entries = env_.audit("library.overdue.reminders");
    // The batch is audited as one entry holding the count, not as one entry for each reminder.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].get("details").toText(), QStringLiteral("count=25"));
}

TEST_F(LibraryWorkflowTest, AReminderThatCannotBeWrittenStillCounts) {
    // A temporary member has no account, so the rules refuse a notification addressed to them.
    BookTransaction loan = sampleLoan(QStringLiteral("t-temp"), QStringLiteral("visitor-9"));
    loan.dueDate = testing::libraryTime(1).dateTime.addDays(-1);
    ASSERT_TRUE(
        env_.service().collection(collections::libraryTransactions).doc(loan.id).set(bookTransactionToDocument(loan)));
    // The result counts the overdue loans handled, not the notifications that were written, and
    // one refused write does not fail the run.
    EXPECT_EQ(deskRunResult(env_.desk().sendOverdueReminders(deskSchoolA)).value(), 1);
    EXPECT_TRUE(env_.all(collections::notifications).empty());
    // Reading another school's loans is refused outright, and unlike a refused notification this
    // does fail the run. The code at the start of the message, 17 characters long, is compared and
    // the rest ignored.
    EXPECT_EQ(deskRunResult(env_.desk().sendOverdueReminders(QStringLiteral("school-none"))).failure().message.left(17),
              QStringLiteral("permission-denied"));
}

TEST_F(LibraryWorkflowTest, AReservationIsReadyWithACopyOnTheShelfElseWaiting) {
    // "b-1" has five copies on the shelf, so the reservation can be met at once.
    auto ready = env_.desk().reserve("b-1", "st-1", "Student", deskSchoolA);
    ASSERT_TRUE(ready) << ready.failure().message.toStdString();
    EXPECT_EQ(ready->status, QStringLiteral("ready"));
    Book empty = sampleBook("b-2", 1);
    // The library owns a copy of this book but it is out: the available count decides, not the
    // quantity.
    empty.availableCopies = 0;
    ASSERT_TRUE(env_.service().collection(collections::libraryBooks).doc("b-2").set(bookToDocument(empty)));
    auto waiting = env_.desk().reserve("b-2", "st-1", "Student", deskSchoolA);
    ASSERT_TRUE(waiting);
    EXPECT_EQ(waiting->status, QStringLiteral("waiting"));
    auto stored = env_.service().collection(collections::libraryReservations).doc(waiting->id).get();
    ASSERT_TRUE(stored && stored->exists());
    EXPECT_EQ(stored->get("status").toText(), QStringLiteral("waiting"));
    // The field must exist in the stored document even while the member is still waiting; its
    // value is not checked.
    EXPECT_TRUE(stored->contains("notifiedAt"));
    EXPECT_EQ(env_.audit("library.reserve").size(), 2u);
}

TEST_F(LibraryWorkflowTest, ARenewalIsAuditedWithItsNewDueTime) {
    const BookTransaction loan = env_.issue();
    // Renewed on 2 June, the loan moves from 15 to 29 June: the 14 days run from the old due date.
    // Counted from the day of renewal it would be 16 June.
    env_.deskClock.advanceSeconds(24 * 3600);
    const auto renewed = env_.desk().renew(loan);
    ASSERT_TRUE(renewed) << renewed.failure().message.toStdString();
    // The remarks carry this mark for a renewal; the loan had been renewed once here.
    EXPECT_EQ(renewed->remarks, QStringLiteral("[renewed]"));
    const auto entries = env_.audit("library.renew");
    ASSERT_EQ(entries.size(), 1u);
    // The audit text writes the time with a blank between date and hour, the renewal document
    // below with a "T"; both name the same moment.
    EXPECT_EQ(entries[0].get("details").toText(), loan.id + QStringLiteral(" due=2026-06-29 09:00:00.000"));
    auto renewal = env_.all(collections::libraryRenewals);
    ASSERT_EQ(renewal.size(), 1u);
    EXPECT_EQ(renewal[0].get("newDueDate").toText(), QStringLiteral("2026-06-29T09:00:00.000"));
    EXPECT_EQ(renewal[0].get("schoolId").toText(), deskSchoolA);
}

TEST_F(LibraryWorkflowTest, SearchAndStockReadTheSchoolsCatalogue) {
    // The query is trimmed and matched without regard to case, so it finds "The Jungle Book".
    const auto found = deskRunResult(env_.desk().search("  jungle ", deskSchoolA));
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    // The four numbers are titles, copies, available and issued: one title whose five copies are
    // all in.
    EXPECT_EQ(deskRunResult(env_.desk().inventory(deskSchoolA)).value(), (LibraryStockSummary{1, 5, 5, 0}));
    Book broken = sampleBook("b-9", 1);
    // One impossible record fails the whole count, with the book named, instead of lowering the
    // total by four.
    broken.quantity = -4;
    ASSERT_TRUE(env_.service().collection(collections::libraryBooks).doc("b-9").set(bookToDocument(broken)));
    const auto refused = deskRunResult(env_.desk().inventory(deskSchoolA));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Invalid argument: book b-9 has a negative quantity (-4)"));
}

// A catalogue of `books` books besides "b-1" (five copies), every third a "river" title with one copy out.
struct DeskCatalogueCase {
    int books;
    // The steps a full read should take at 500 records a page, counting "b-1" as well.
    int steps;
};

class LibraryWorkflowCatalogue : public LibraryWorkflowTest, public ::testing::WithParamInterface<DeskCatalogueCase> {
protected:
    void SetUp() override {
        std::vector<Book> catalogue;
        for (int n = 0; n < GetParam().books; ++n) {
            // Five-digit padding keeps id order and number order the same, and "b-1" sorts before
            // all of them.
            Book book = sampleBook(QStringLiteral("c-%1").arg(n, 5, 10, QLatin1Char('0')), 2);
            book.schoolId = deskSchoolA;
            if (n % 3 == 0) {
                book.title = QStringLiteral("River %1").arg(n);
                book.availableCopies = 1;
            }
            catalogue.push_back(book);
        }
        ASSERT_TRUE(testing::storeLibraryRecords(env_.service(), catalogue));
    }
    // Rounds up, because n = 0 is a river too: 10 books give 0, 3, 6 and 9, and (10 + 2) / 3 = 4.
    int rivers() const { return (GetParam().books + 2) / 3; }
};

TEST_P(LibraryWorkflowCatalogue, SearchAndStockReadEveryPageOncePerStep) {
    const DeskCatalogueCase& c = GetParam();
    int steps = 0;
    // Titles are stored as "River", so the upper-case query also checks that case is ignored.
    const auto found = deskRunResult(env_.desk().search(QStringLiteral("RIVER"), deskSchoolA), &steps);
    ASSERT_TRUE(found) << found.failure().message.toStdString();
    EXPECT_EQ(steps, c.steps);
    ASSERT_EQ(found->size(), std::size_t(rivers()));
    // Matches gathered from several pages must still be in id order.
    EXPECT_TRUE(std::is_sorted(found->begin(), found->end(), [](const Book& a, const Book& b) { return a.id < b.id; }));
    // Integer division finds the last multiple of three below the count: for 499 books, 498 / 3 *
    // 3 = 498; for 1203 it is 1200.
    EXPECT_EQ(found->back().title, QStringLiteral("River %1").arg((c.books - 1) / 3 * 3));

    const auto stock = deskRunResult(env_.desk().inventory(deskSchoolA), &steps);
    ASSERT_TRUE(stock);
    EXPECT_EQ(steps, c.steps);
    // For 10 books: 11 titles, 2 x 10 + 5 = 25 copies, 4 rivers out, so 21 available and 4 issued.
    EXPECT_EQ(*stock, (LibraryStockSummary{c.books + 1, 2LL * c.books + 5, 2LL * c.books + 5 - rivers(), rivers()}));
}

// Catalogues of more than one page.
class LibraryWorkflowLongCatalogue : public LibraryWorkflowCatalogue {};

TEST_P(LibraryWorkflowLongCatalogue, ABookGoneBetweenPagesStartsTheSearchAgainWithoutDoubles) {
    LibraryPagedRun<std::vector<Book>> run = env_.desk().search(QStringLiteral("river"), deskSchoolA);
    // The first step must leave the run unfinished, otherwise there would be no gap between pages
    // to remove a book in.
    ASSERT_FALSE(run.step());
    // "c-00498" closes the first page (after "b-1"); the next page starts after it.
    ASSERT_TRUE(env_.service().collection(collections::libraryBooks).doc(QStringLiteral("c-00498")).remove());
    const auto found = deskRunResult(std::move(run));
    ASSERT_TRUE(found);
    // 498 is a multiple of three, so the removed book was itself a match: with 499 books, 167 - 1
    // = 166 remain. Matches kept from before the restart would make the number larger.
    EXPECT_EQ(found->size(), std::size_t(rivers() - 1));
    // Looks for a neighbour whose id is not greater than the one before. Finding none proves the
    // order and the absence of doubles together.
    EXPECT_TRUE(std::adjacent_find(found->begin(), found->end(),
                                   [](const Book& a, const Book& b) { return a.id >= b.id; }) == found->end());
}

// The cases sit around the page size, with "b-1" added: 499 records fit in one page; 500 fill it,
// so a second step is needed to learn that nothing follows; 1204 make 500 + 500 + 204, three
// steps.
INSTANTIATE_TEST_SUITE_P(Pages, LibraryWorkflowCatalogue,
                         ::testing::Values(DeskCatalogueCase{10, 1}, DeskCatalogueCase{498, 1},
                                           DeskCatalogueCase{499, 2}, DeskCatalogueCase{1203, 3}));
INSTANTIATE_TEST_SUITE_P(Pages, LibraryWorkflowLongCatalogue,
                         ::testing::Values(DeskCatalogueCase{499, 2}, DeskCatalogueCase{1203, 3}));

TEST_F(LibraryWorkflowTest, RemindersReadPastReturnedLoansOnlyUntilTwentyFiveAreFound) {
    std::vector<BookTransaction> loans;
    for (int i = 0; i < 1100; ++i) {
        BookTransaction loan = sampleLoan(QStringLiteral("t-%1").arg(i, 4, 10, QLatin1Char('0')));
        loan.schoolId = deskSchoolA;
        // Set on the returned loans too, so it is their status, not their date, that keeps them
        // from being reminded.
        loan.dueDate = testing::libraryTime(1).dateTime.addDays(-3);
        // The first 600 are back; of the others every loan is overdue.
        if (i < 600) {
            loan.status = loanStatusReturned;
            loan.returnDate = testing::libraryTime(1);
        }
        loans.push_back(loan);
    }
    ASSERT_TRUE(testing::storeLibraryRecords(env_.service(), loans));
    int steps = 0;
    const auto told = deskRunResult(env_.desk().sendOverdueReminders(deskSchoolA), &steps);
    ASSERT_TRUE(told) << told.failure().message.toStdString();
    EXPECT_EQ(*told, 25);
    // The 25th overdue loan is t-0624, which the second step reaches, and the run stops there. At
    // 500 a page, reading all 1100 loans would take a third step.
    EXPECT_EQ(steps, 2);
    QStringList messages;
    for (const DocumentSnapshot& notification : env_.all(collections::notifications))
        messages << notification.get("message").toText();
    EXPECT_EQ(messages.size(), 25);
}

// "st-1" starts with an issued and an overdue loan, which both count as open, and a returned one,
// which does not.
TEST_F(LibraryWorkflowTest, AnIssueCountsOnlyTheMembersOwnOpenLoans) {
    for (const auto& [id, member, status] :
         {std::tuple{"t-1", "st-1", loanStatusIssued}, std::tuple{"t-2", "st-1", loanStatusOverdue},
          std::tuple{"t-3", "st-1", loanStatusReturned}, std::tuple{"t-4", "st-2", loanStatusIssued},
          std::tuple{"t-5", "st-2", loanStatusIssued}}) {
        BookTransaction loan = sampleLoan(QString::fromUtf8(id), QString::fromUtf8(member));
        loan.schoolId = deskSchoolA;
        loan.status = status;
        // A returned loan is given its return date as well, so that the stored record agrees with
        // its status.
        if (status == loanStatusReturned) loan.returnDate = testing::libraryTime(1);
        ASSERT_TRUE(env_.service()
                        .collection(collections::libraryTransactions)
                        .doc(loan.id)
                        .set(bookTransactionToDocument(loan)));
    }
    // Two open of three allowed: st-1 takes a third, then is refused a fourth; st-2's loans count for st-2.
    ASSERT_TRUE(env_.desk().issueValidated("b-1", "st-1", "Student", deskSchoolA));
    // "b-1" still has four copies after the issue above, so the refusal comes from the member's
    // limit and not from the stock.
    const auto fourth = env_.desk().issueValidated("b-1", "st-1", "Student", deskSchoolA);
    ASSERT_FALSE(fourth);
    EXPECT_EQ(fourth.failure().message, QStringLiteral("Member has reached max active issues (3)"));
    // "st-2" has two open loans of its own and gets a third; counting the whole school's loans
    // would have refused it.
    EXPECT_TRUE(env_.desk().issueValidated("b-1", "st-2", "Student", deskSchoolA));
}

struct DeskRoleCase {
    const char* name;
    // Without a value nobody is signed in.
    std::optional<AppUser> user;
    bool allowed;

    // GoogleTest finds this by the argument's type and prints the case's name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const DeskRoleCase& c, std::ostream* os) { *os << c.name; }
};

class LibraryDeskRoles : public ::testing::TestWithParam<std::tuple<DeskRoleCase, testing::BackendKind>> {
protected:
    // A skip raised in `SetUp` keeps the test body from running, so the body needs no check of its
    // own.
    void SetUp() override { testing::skipWhereBackendCannotStart(std::get<1>(GetParam())); }
};

TEST_P(LibraryDeskRoles, OnlyTheDeskIssuesAndReturnsOnEveryBackend) {
    const DeskRoleCase& c = std::get<0>(GetParam());
    // Built in the body and not as a member, because its user and backend come from the parameter
    // and a missing backend has been skipped by then.
    LibraryDeskEnvironment env(c.user, std::get<1>(GetParam()));
    // Stored directly, so that roles that may not issue also have an open loan to try to return.
    BookTransaction open = sampleLoan(QStringLiteral("t-open"));
    ASSERT_TRUE(
        env.service().collection(collections::libraryTransactions).doc(open.id).set(bookTransactionToDocument(open)));

    const auto issued = env.desk().issueValidated("b-1", "st-1", "Student", deskSchoolA);
    const auto returned = env.desk().returnValidated(open);
    EXPECT_EQ(bool(issued), c.allowed);
    EXPECT_EQ(bool(returned), c.allowed);
    if (!c.allowed) {
        // Both actions are guarded by the same permission, so a refused return names
        // `libraryIssue` too.
        EXPECT_EQ(issued.failure(), ServerFailure(QStringLiteral("Permission denied: libraryIssue")));
        EXPECT_EQ(returned.failure(), ServerFailure(QStringLiteral("Permission denied: libraryIssue")));
        EXPECT_TRUE(env.all(collections::notifications).empty());
        EXPECT_TRUE(env.all(collections::auditLogs).empty());
    }
    // An allowed desk leaves the loan stored above and the newly issued one; a refused desk leaves
    // the first alone.
    EXPECT_EQ(env.all(collections::libraryTransactions).size(), c.allowed ? 2u : 1u);
    auto stored = env.service().collection(collections::libraryTransactions).doc(open.id).get();
    ASSERT_TRUE(stored);
    // The stored record is checked as well as the answer, so a refusal that had still written
    // something would be caught.
    EXPECT_EQ(bookTransactionFromDocument(*stored).value().status, c.allowed ? loanStatusReturned : loanStatusIssued);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, LibraryDeskRoles,
    ::testing::Combine(::testing::Values(DeskRoleCase{"librarian", libraryUser(UserRole::librarian), true},
                                         DeskRoleCase{"schoolAdmin", libraryUser(UserRole::schoolAdmin), true},
                                         DeskRoleCase{"parent", libraryUser(UserRole::parent), false},
                                         DeskRoleCase{"student", libraryUser(UserRole::student), false},
                                         DeskRoleCase{"teacher", libraryUser(UserRole::teacher), false},
                                         DeskRoleCase{"signedOut", std::nullopt, false}),
                       ::testing::Values(testing::memoryBackend(), testing::sqliteBackend(),
                                         testing::postgresBackend())),
    [](const ::testing::TestParamInfo<std::tuple<DeskRoleCase, testing::BackendKind>>& info) {
        // Joins both names, as in "librarian_" followed by the backend's name, because test names
        // within a suite must be unique.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

} // namespace
} // namespace morvik
