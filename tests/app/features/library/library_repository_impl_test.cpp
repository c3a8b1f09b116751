/*
 * Runs the library repository and workflow against each backend the test support lists, with the
 * application's access rules in force. The fixture builds a store, wraps it in a layer that can
 * interleave or refuse commits, and seeds it with books of two schools. Tests then act through
 * desks, which are database handles bound to a caller, and check the outcome through a separate
 * service caller. They cover copy counts under races and repeated presses, id allocation, paging,
 * renewals and the wall between schools. Refusals are mostly checked together with what remains
 * stored, since a failure must leave no partial write.
 */
#include "app/features/library/data/library_repository_impl.h"

#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_workflow_service.h"
#include "app/shell/tenant_access_rule_table.h"
#include "library_fixtures.h"
#include "morvik/platform/clock.h"
#include "app/core/session/core_collections.h"
#include "app/features/library/data/library_collections.h"
#include "morvik/platform/collection_names.h"

#include "document_database/tenant_access_rules.h"
#include "platform/document_database/document_database_fixture.h"
#include "support/forwarding_backend.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace morvik {
namespace {

using testing::sampleBook;
using testing::sampleLoan;

const QString librarySchoolA = QStringLiteral("school-a");

// The store of two desks: a test may run something just after the next read of a document (so that
// another desk's commit falls between a transaction's read and its commit) and may refuse any commit
// that writes to one collection.
class LibraryDeskBackend final : public testing::ForwardingBackend {
public:
    using ForwardingBackend::ForwardingBackend;

    // Runs once, after the next document read through this wrapper, whichever caller makes it.
    std::function<void()> afterNextRead;
    QString refusedCollection;

    PlatformResult<std::optional<StoredDocument>> getDocument(const CallerIdentity& caller,
                                                              const DocumentKey& key) override {
        // The read is taken before the hook runs, so the caller gets the document as it was before
        // whatever the hook commits.
        auto read = inner_->getDocument(caller, key);
        // The hook is cleared before it is called: it may itself read through this same backend,
        // and would otherwise start itself again without end.
        if (auto run = std::exchange(afterNextRead, nullptr)) run();
        return read;
    }
    PlatformResult<void> commit(const CallerIdentity& caller, const std::vector<DocumentWrite>& writes,
                                const std::vector<ReadVersion>& reads) override {
        // One matching write refuses the whole commit before the inner store sees it, so the other
        // writes are not made either. The slash keeps a collection whose name merely begins with
        // the refused one from matching.
        for (const DocumentWrite& write : writes)
            if (!refusedCollection.isEmpty() && write.key.path().startsWith(refusedCollection + QLatin1Char('/')))
                return PlatformError(QStringLiteral("unavailable"), QStringLiteral("the store is away"));
        return inner_->commit(caller, writes, reads);
    }
};

// The library's repository and workflow over every backend under the application's access
// rules, for the desks of school A (a librarian, a teacher, a super administrator previewing it).
class LibraryCloudTest : public ::testing::TestWithParam<testing::BackendKind> {
protected:
    void SetUp() override {
        testing::skipWhereBackendCannotStart(GetParam());
        // A skip inside the helper returns only from the helper, so SetUp has to leave by itself
        // before it tries to open the store.
        if (IsSkipped()) return;
        auto inner = GetParam().make(folder_.path(), systemCommitTimeOfTest());
        ASSERT_TRUE(inner);
        // The rules go on the inner store, so they are in place for the calls the wrapper passes
        // on, the seeding below included.
        inner->setAccessRules(tenantAccessRulesFor(inner, tenantAccessRuleTable()));
        backend_ = std::make_shared<LibraryDeskBackend>(inner);
        // This book has one copy only: the race and refusal tests need the first issue to exhaust
        // it. The book of school B keeps the sample's two copies.
        ASSERT_TRUE(store(collections::libraryBooks, QStringLiteral("b-1"), bookToDocument(sampleBook("b-1", 1))));
        Book other = sampleBook(QStringLiteral("b-other"));
        other.schoolId = QStringLiteral("school-b");
        ASSERT_TRUE(store(collections::libraryBooks, other.id, bookToDocument(other)));
        ASSERT_TRUE(store(collections::users, QStringLiteral("st-1"),
                          DocumentMap{{QStringLiteral("schoolId"), librarySchoolA},
                                      {QStringLiteral("role"), QStringLiteral("student")}}));
    }

    // The store is given a fixed commit time, the same one clock_ starts at, so it does not depend
    // on the machine's clock.
    static std::function<Timestamp()> systemCommitTimeOfTest() {
        return [] { return Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 1), QTime(9, 0))); };
    }

    // Writes as the service caller instead of a desk, so a test can place records of either
    // school, or malformed ones.
    PlatformResult<void> store(const QString& collection, const QString& id, const DocumentMap& data) const {
        return service().collection(collection).doc(id).set(data);
    }
    DocumentDatabase service() const { return DocumentDatabase(backend_, serviceCallerIdentity()); }
    // The handle carries the caller's id, role and school to the backend; an empty school stands
    // for a user tied to none, such as the super administrator.
    DocumentDatabase desk(const QString& uid, UserRole role, const QString& school = librarySchoolA) const {
        return DocumentDatabase(backend_, CallerIdentity{uid, userRoleString(role), school});
    }
    DocumentDatabase librarian() const { return desk(QStringLiteral("lib-a"), UserRole::librarian); }

    // The repository gets the same handle and clock as the workflow, so both act as the same
    // caller. The actor works for school A whatever school the user has. The id lambda and the
    // clock pointer refer to the fixture, so the service must not outlive the test. Loan ids come
    // out as loan-1, loan-2 and so on.
    LibraryWorkflowService workflow(const DocumentDatabase& documents, const AppUser& user) {
        auto repository = std::make_shared<LibraryRepositoryImpl>(documents, clock_);
        return LibraryWorkflowService(
            LibraryWorkflowService::Sources{documents, repository, nullptr, nullptr,
                                            [user] {
                                                return std::optional<LibraryActor>(LibraryActor{user, librarySchoolA});
                                            },
                                            &clock_, [this] { return QStringLiteral("loan-%1").arg(++ids_); }});
    }
    static AppUser librarianUser() {
        return AppUser{.uid = QStringLiteral("lib-a"), .role = UserRole::librarian, .schoolId = librarySchoolA};
    }

    // Reads as the service, so the result does not depend on a desk's rights. A missing book is
    // reported by a non-fatal check, as a fatal one cannot be used in a function that returns a
    // value, and an empty Book lets the test go on.
    Book storedBook(const QString& id = QStringLiteral("b-1")) const {
        auto read = service().collection(collections::libraryBooks).doc(id).get();
        EXPECT_TRUE(read && read->exists());
        return read && read->exists() ? bookFromDocument(*read).value() : Book{};
    }
    qint64 countOf(const QString& collection) const {
        auto counted = service().collection(collection).count();
        EXPECT_TRUE(counted);
        // No real count is -1, so a failed count also fails the comparison made by the test.
        return counted ? *counted : -1;
    }

    // Declared before backend_ and so destroyed after it: the fixture gives up its hold on the
    // store before the folder goes.
    testing::TemporaryFolder folder_;
    std::shared_ptr<LibraryDeskBackend> backend_;
    ManualClock clock_{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    int ids_ = 0;
};

TEST_P(LibraryCloudTest, TwoDesksRacingForTheLastCopyGiveOneLoanAndNoCopyLeft) {
    LibraryRepositoryImpl first(librarian(), clock_);
    LibraryRepositoryImpl second(desk(QStringLiteral("lib-a2"), UserRole::librarian), clock_);
    // The second desk commits its issue while the first one's transaction has read the copy count.
    FailureOr<void> secondIssue = GenericFailure(QStringLiteral("not run"));
    // The first desk's read sees one copy, the hook lets the second desk take it, and the first
    // desk's commit then rests on an outdated read. It must end with the refusal for an empty
    // shelf, not with two loans for one copy. secondIssue starts as a failure, so the test cannot
    // pass if the hook never runs.
    backend_->afterNextRead = [&] {
        secondIssue = second.issueBook(sampleLoan(QStringLiteral("t-2"), QStringLiteral("st-2")));
    };
    const FailureOr<void> firstIssue = first.issueBook(sampleLoan(QStringLiteral("t-1")));

    ASSERT_TRUE(secondIssue) << secondIssue.failure().message.toStdString();
    ASSERT_FALSE(firstIssue);
    EXPECT_EQ(firstIssue.failure().message, QStringLiteral("No copies available"));
    EXPECT_EQ(storedBook().availableCopies, 0);
    EXPECT_EQ(storedBook().updatedAt, PreciseDateTime(clock_.now()));
    EXPECT_EQ(countOf(collections::libraryTransactions), 1);
}

TEST_P(LibraryCloudTest, AClockMadeIdThatIsTakenMovesToTheNextFreeMillisecond) {
    LibraryRepositoryImpl repository(librarian(), clock_);
    const QString millisecond = QStringLiteral("1780300000000");
    Book first = sampleBook(millisecond, 3);
    // Both books ask for the same id. The first gets it, ending in 000; the second finds it taken
    // and is stored one higher, ending in 001, with the first left as it was.
    Book second = first;
    second.title = QStringLiteral("Second");
    EXPECT_EQ(repository.addBook(first).value(), millisecond);
    EXPECT_EQ(repository.addBook(second).value(), QStringLiteral("1780300000001"));
    EXPECT_EQ(storedBook(millisecond).title, first.title);
    EXPECT_EQ(storedBook(QStringLiteral("1780300000001")).title, QStringLiteral("Second"));
    // An id that is no millisecond has no next one.
    EXPECT_EQ(repository.addBook(sampleBook(QStringLiteral("b-1"))).failure().message,
              QStringLiteral("Book already exists"));
    EXPECT_EQ(storedBook().quantity, 1);

    // A loan may take the millisecond a book already has, because only the ids of other loans
    // stand in its way. Two issues then bring the three copies down to 1.
    BookTransaction loan = sampleLoan(millisecond);
    loan.bookId = millisecond;
    EXPECT_EQ(repository.issueBookUnderFreeId(loan).value(), millisecond);
    EXPECT_EQ(repository.issueBookUnderFreeId(loan).value(), QStringLiteral("1780300000001"));
    EXPECT_EQ(countOf(collections::libraryTransactions), 2);
    EXPECT_EQ(storedBook(millisecond).availableCopies, 1);
}

TEST_P(LibraryCloudTest, PagesReadTheSchoolsRecordsInIdOrderAndSayWhenTheirPlaceIsGone) {
    LibraryRepositoryImpl repository(librarian(), clock_);
    // Stored out of order, so pages that followed the order of insertion would fail.
    for (const char* id : {"b-3", "b-2", "b-4"})
        ASSERT_TRUE(store(collections::libraryBooks, QString::fromUtf8(id), bookToDocument(sampleBook(id))));
    const auto idsOf = [](const std::optional<std::vector<Book>>& page) {
        QStringList ids;
        for (const Book& book : page.value())
            ids << book.id;
        return ids;
    };
    // School A has four books, b-1 seeded and three added. b-other would sort after b-4 and fit on
    // the second page, but it belongs to school B and must not appear there.
    EXPECT_EQ(idsOf(repository.getBooksPage(librarySchoolA, std::nullopt, 3).value()),
              (QStringList{"b-1", "b-2", "b-3"}));
    EXPECT_EQ(idsOf(repository.getBooksPage(librarySchoolA, QStringLiteral("b-3"), 3).value()), QStringList{"b-4"});
    // The outer result succeeds and the inner optional is empty, which tells the caller that its
    // place is gone, as distinct from an error or an empty page.
    EXPECT_FALSE(repository.getBooksPage(librarySchoolA, QStringLiteral("b-gone"), 3).value());
}

TEST_P(LibraryCloudTest, AnIssueThatCannotTakeACopyWritesNothing) {
    LibraryRepositoryImpl repository(librarian(), clock_);
    // This takes the only copy, so the cases below start with zero copies and t-1 in use.
    ASSERT_TRUE(repository.issueBook(sampleLoan(QStringLiteral("t-1"))));
    struct Refusal {
        const char* name;
        BookTransaction loan;
        QString message;
    };
    BookTransaction missingBook = sampleLoan(QStringLiteral("t-2"));
    missingBook.bookId = QStringLiteral("b-missing");
    // This loan also asks for a book with no copies left, so the expected message shows that a
    // taken loan id is reported ahead of an empty shelf.
    BookTransaction taken = sampleLoan(QStringLiteral("t-1"));
    for (const Refusal& c : {Refusal{"no copy left", sampleLoan(QStringLiteral("t-3")), "No copies available"},
                             Refusal{"no such book", missingBook, "Book not found"},
                             Refusal{"a loan id already stored", taken, "Transaction already exists"}}) {
        const auto refused = repository.issueBook(c.loan);
        ASSERT_FALSE(refused) << c.name;
        EXPECT_EQ(refused.failure().message, c.message) << c.name;
    }
    EXPECT_EQ(countOf(collections::libraryTransactions), 1);
    EXPECT_EQ(storedBook().availableCopies, 0);
}

TEST_P(LibraryCloudTest, ADoubleReturnGivesOneCopyBackAndTellsTheMemberOnce) {
    LibraryWorkflowService desk = workflow(librarian(), librarianUser());
    const auto issued =
        desk.issueValidated(QStringLiteral("b-1"), QStringLiteral("st-1"), QStringLiteral("Student"), librarySchoolA);
    ASSERT_TRUE(issued) << issued.failure().message.toStdString();
    EXPECT_EQ(storedBook().availableCopies, 0);

    // The local loan keeps its open status after this call, so the second press looks valid from
    // its own data; the refusal has to come from the stored loan.
    ASSERT_TRUE(desk.returnValidated(*issued));
    const auto again = desk.returnValidated(*issued); // a stale list pressed twice
    ASSERT_FALSE(again);
    EXPECT_EQ(again.failure().message, QStringLiteral("Transaction is not open for return"));

    EXPECT_EQ(storedBook().availableCopies, 1);
    EXPECT_EQ(countOf(collections::notifications), 1);
    // A loan recorded past the copies gives none back beyond the quantity.
    Book full = storedBook();
    // The book now has 1 of 1 copies on the shelf while one more loan is open. Adding the returned
    // copy would give 2, so the count must stop at 1.
    full.availableCopies = full.quantity;
    ASSERT_TRUE(store(collections::libraryBooks, full.id, bookToDocument(full)));
    BookTransaction open = sampleLoan(QStringLiteral("t-extra"));
    ASSERT_TRUE(store(collections::libraryTransactions, open.id, bookTransactionToDocument(open)));
    ASSERT_TRUE(desk.returnValidated(open));
    EXPECT_EQ(storedBook().availableCopies, full.quantity);
}

TEST_P(LibraryCloudTest, ReturningALoanThatIsNotStoredFailsAndKeepsTheCount) {
    LibraryRepositoryImpl repository(librarian(), clock_);
    BookTransaction ghost = sampleLoan(QStringLiteral("t-ghost"));
    // returnBook is handed the loan in its closed state; that status alone must not raise the
    // count when no such loan is stored.
    ghost.status = loanStatusReturned;
    const auto refused = repository.returnBook(ghost);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Transaction not found"));
    EXPECT_EQ(storedBook().availableCopies, 1);
}

TEST_P(LibraryCloudTest, RenewalsAreCountedUnderTheRulesAndWrittenWithTheLoanOrNotAtAll) {
    LibraryWorkflowService desk = workflow(librarian(), librarianUser());
    const auto issued =
        desk.issueValidated(QStringLiteral("b-1"), QStringLiteral("st-1"), QStringLiteral("Student"), librarySchoolA);
    ASSERT_TRUE(issued);

    // The renewal record and the changed loan belong to one commit. Refusing the write to the
    // renewals must therefore leave the loan equal to what was issued, with no renewal stored.
    backend_->refusedCollection = collections::libraryRenewals;
    const auto lost = desk.renew(*issued);
    ASSERT_FALSE(lost);
    EXPECT_EQ(lost.failure().message, QStringLiteral("unavailable: the store is away"));
    auto stored = service().collection(collections::libraryTransactions).doc(issued->id).get();
    ASSERT_TRUE(stored);
    EXPECT_EQ(bookTransactionFromDocument(*stored).value(), *issued);
    EXPECT_EQ(countOf(collections::libraryRenewals), 0);

    backend_->refusedCollection.clear();
    auto renewed = desk.renew(*issued);
    ASSERT_TRUE(renewed) << renewed.failure().message.toStdString();
    // The second from the stale loan of the list: the stored loan is the one renewed.
    renewed = desk.renew(*issued);
    ASSERT_TRUE(renewed) << renewed.failure().message.toStdString();
    // Each renewal adds one mark to the remarks. Had the second started from the stale loan, only
    // one mark would be here.
    EXPECT_EQ(renewed->remarks, QStringLiteral("[renewed] [renewed]"));
    const auto third = desk.renew(*renewed);
    ASSERT_FALSE(third);
    EXPECT_EQ(third.failure().message, QStringLiteral("Max renewals reached (2)"));
    auto renewals = service().collection(collections::libraryRenewals).orderBy(QStringLiteral("count")).get();
    ASSERT_TRUE(renewals);
    ASSERT_EQ(renewals->size(), 2);
    EXPECT_EQ(renewals->documents()[0].get(QStringLiteral("count")).toInteger(), 1);
    EXPECT_EQ(renewals->documents()[1].get(QStringLiteral("count")).toInteger(), 2);
    EXPECT_TRUE(renewals->documents()[0].get(QStringLiteral("renewedAt")).isTimestamp());
    EXPECT_EQ(renewals->documents()[1].get(QStringLiteral("transactionId")).toText(), issued->id);
}

TEST_P(LibraryCloudTest, AStaleLoanReturnedMeanwhileIsNotRenewed) {
    LibraryWorkflowService desk = workflow(librarian(), librarianUser());
    const auto issued =
        desk.issueValidated(QStringLiteral("b-1"), QStringLiteral("st-1"), QStringLiteral("Student"), librarySchoolA);
    ASSERT_TRUE(issued);
    // The store now has the loan as returned while the local copy still has it as issued, and
    // renewing must go by the store.
    ASSERT_TRUE(desk.returnValidated(*issued));
    const auto renewed = desk.renew(*issued);
    ASSERT_FALSE(renewed);
    EXPECT_EQ(renewed.failure().message, QStringLiteral("Only issued books can be renewed"));
    EXPECT_EQ(countOf(collections::libraryRenewals), 0);
}

TEST_P(LibraryCloudTest, AnotherSchoolsBookOrLoanIsNotFoundAndNothingIsWritten) {
    const AppUser previewing{.uid = QStringLiteral("root"), .role = UserRole::superAdmin};
    // This caller has no school of its own and the rules let it reach both, so the refusals below
    // have to come from the library code's own check on the school.
    LibraryWorkflowService platform = workflow(desk(QStringLiteral("root"), UserRole::superAdmin, {}), previewing);
    const auto issued = platform.issueValidated(QStringLiteral("b-other"), QStringLiteral("st-1"),
                                                QStringLiteral("Student"), librarySchoolA);
    ASSERT_FALSE(issued);
    EXPECT_EQ(issued.failure().message, QStringLiteral("Book not found"));
    const auto reserved =
        platform.reserve(QStringLiteral("b-other"), QStringLiteral("st-1"), QStringLiteral("Student"), librarySchoolA);
    ASSERT_FALSE(reserved);
    EXPECT_EQ(reserved.failure().message, QStringLiteral("Book not found"));

    // The transaction checks the school again for a loan made without the workflow.
    LibraryRepositoryImpl repository(desk(QStringLiteral("root"), UserRole::superAdmin, {}), clock_);
    BookTransaction crossing = sampleLoan(QStringLiteral("t-cross"));
    crossing.bookId = QStringLiteral("b-other");
    const auto refused = repository.issueBook(crossing);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().message, QStringLiteral("Book not found"));

    // Another school's loan is not found either, whether it names its school or claims the desk's.
    BookTransaction theirs = sampleLoan(QStringLiteral("t-theirs"));
    theirs.schoolId = QStringLiteral("school-b");
    theirs.bookId = QStringLiteral("b-other");
    ASSERT_TRUE(store(collections::libraryTransactions, theirs.id, bookTransactionToDocument(theirs)));
    EXPECT_EQ(platform.returnValidated(theirs).failure().message, QStringLiteral("Transaction not found"));
    EXPECT_EQ(platform.renew(theirs).failure().message, QStringLiteral("Transaction not found"));
    // Relabelling the loan as school A's does not help: the school on the stored loan decides, not
    // the one in the record passed in.
    BookTransaction claimed = theirs;
    claimed.schoolId = librarySchoolA;
    claimed.status = loanStatusReturned;
    EXPECT_EQ(repository.returnBook(claimed).failure().message, QStringLiteral("Transaction not found"));
    auto kept = service().collection(collections::libraryTransactions).doc(theirs.id).get();
    ASSERT_TRUE(kept);
    EXPECT_EQ(bookTransactionFromDocument(*kept).value(), theirs);

    // School A's librarian is refused the other school's book by the rules.
    LibraryWorkflowService own = workflow(librarian(), librarianUser());
    EXPECT_FALSE(own.issueValidated(QStringLiteral("b-other"), QStringLiteral("st-1"), QStringLiteral("Student"),
                                    librarySchoolA));
    EXPECT_EQ(countOf(collections::libraryTransactions), 1);
    EXPECT_EQ(countOf(collections::libraryReservations), 0);
    EXPECT_EQ(storedBook(QStringLiteral("b-other")).availableCopies, 2);
}

TEST_P(LibraryCloudTest, ByIdAnotherSchoolsBookOrLoanIsNotFoundForTheSchoolInEffect) {
    BookTransaction theirs = sampleLoan(QStringLiteral("t-theirs"));
    theirs.schoolId = QStringLiteral("school-b");
    theirs.bookId = QStringLiteral("b-other");
    ASSERT_TRUE(store(collections::libraryTransactions, theirs.id, bookTransactionToDocument(theirs)));
    struct Desk {
        const char* name;
        QString uid;
        UserRole role;
        QString school;
    };
    // The two desks must get the same answers by different routes. The rules deny the librarian
    // the read, and that denial has to appear as a missing record; the platform's read works, and
    // the library code has to compare the schools.
    for (const Desk& d :
         {Desk{"a librarian of A, whom the rules refuse B", "lib-a", UserRole::librarian, librarySchoolA},
          Desk{"the platform previewing A, whom the rules let in", "root", UserRole::superAdmin, {}}}) {
        SCOPED_TRACE(d.name);
        const AppUser user{.uid = d.uid, .role = d.role};
        // The access sources tell the repository who the user is and which school is in effect,
        // here school A even for the desk whose caller carries no school.
        LibraryRepositoryImpl repository(desk(d.uid, d.role, d.school), clock_,
                                         RegisterAccessSources{[user] { return std::optional<AppUser>(user); },
                                                               [] { return std::optional<QString>(librarySchoolA); }});
        const auto own = repository.getBookById(QStringLiteral("b-1"));
        ASSERT_TRUE(own) << own.failure().message.toStdString();
        EXPECT_EQ(own->value(), sampleBook("b-1", 1));
        const auto other = repository.getBookById(QStringLiteral("b-other"));
        ASSERT_TRUE(other) << other.failure().message.toStdString();
        // A success holding no book, so nothing tells the caller that another school has one under
        // this id.
        EXPECT_FALSE(*other);

        Book renamed = storedBook(QStringLiteral("b-other"));
        renamed.title = QStringLiteral("Renamed");
        EXPECT_EQ(repository.saveBook(renamed).failure().message, QStringLiteral("Book not found"));
        // The same edit under school A's name must fail as well, or a desk could take over another
        // school's book by changing its school.
        renamed.schoolId = librarySchoolA;
        EXPECT_EQ(repository.saveBook(renamed).failure().message, QStringLiteral("Book not found"));

        BookTransaction crossing = sampleLoan(QStringLiteral("t-cross"));
        crossing.schoolId = QStringLiteral("school-b");
        crossing.bookId = QStringLiteral("b-other");
        EXPECT_EQ(repository.issueBook(crossing).failure().message, QStringLiteral("Book not found"));
        BookTransaction returned = theirs;
        returned.status = loanStatusReturned;
        EXPECT_EQ(repository.returnBook(returned).failure().message, QStringLiteral("Transaction not found"));
    }
    EXPECT_EQ(storedBook(QStringLiteral("b-other")).title, sampleBook(QStringLiteral("b-other")).title);
    EXPECT_EQ(storedBook(QStringLiteral("b-other")).availableCopies, 2);
    EXPECT_EQ(countOf(collections::libraryTransactions), 1);
    auto kept = service().collection(collections::libraryTransactions).doc(theirs.id).get();
    ASSERT_TRUE(kept);
    EXPECT_EQ(bookTransactionFromDocument(*kept).value(), theirs);
}

TEST_P(LibraryCloudTest, ATeachersLoanQueryIsRefusedWhileTheCatalogueIsTheirs) {
    LibraryRepositoryImpl teacher(desk(QStringLiteral("tea-a"), UserRole::teacher), clock_);
    // The query itself is refused, rather than answered with an empty list.
    const auto loans = teacher.getTransactions(librarySchoolA);
    ASSERT_FALSE(loans);
    EXPECT_TRUE(loans.failure().message.startsWith(QStringLiteral("permission-denied")))
        << loans.failure().message.toStdString();
    const auto books = teacher.getBooks(librarySchoolA);
    ASSERT_TRUE(books) << books.failure().message.toStdString();
    // b-other is in the same collection, so a size of 1 shows that the list holds only the
    // school's own book.
    ASSERT_EQ(books->size(), 1u);
    EXPECT_EQ(books->front(), sampleBook("b-1", 1));
    EXPECT_FALSE(teacher.saveBook(sampleBook(QStringLiteral("b-2"))));
}

TEST_P(LibraryCloudTest, OneUnreadableBookFailsTheWholeList) {
    DocumentMap broken = bookToDocument(sampleBook(QStringLiteral("b-2")));
    // Only b-2 is damaged and b-1 still reads, yet the list fails as a whole, so a bad record is
    // noticed instead of quietly missing from the catalogue. The message names the field, not the
    // book.
    broken.set(QStringLiteral("quantity"), QStringLiteral("two"));
    ASSERT_TRUE(store(collections::libraryBooks, QStringLiteral("b-2"), broken));
    LibraryRepositoryImpl repository(librarian(), clock_);
    const auto books = repository.getBooks(librarySchoolA);
    ASSERT_FALSE(books);
    EXPECT_EQ(books.failure(), ServerFailure(QStringLiteral("\"quantity\" is not a whole number")));
}

// Each test above runs once per backend, so a behaviour that only one store shows makes the suite
// fail.
INSTANTIATE_TEST_SUITE_P(Backends, LibraryCloudTest, testing::everyBackend(), testing::backendCaseName);

} // namespace
} // namespace morvik
