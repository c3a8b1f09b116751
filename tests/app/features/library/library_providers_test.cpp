/*
 * Checks the library's book and loan lists at the level of their providers, without a screen. Each
 * test builds a container for one user, watches the lists, makes changes through their notifiers
 * and reads the lists again. The signed-out test puts in a repository that counts its calls, to
 * show that none is made; the others work on stored documents under the access rules. Together
 * they show which school a list and a save belong to, how a loan changes the book list, and where
 * a refusal turns up.
 */
#include "app/features/library/presentation/library_providers.h"

#include "app/core/offline/offline_stack_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/features/library/data/library_record_json.h"
#include "library_fixtures.h"
#include "app/features/library/data/library_collections.h"

#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::sampleBook;
using testing::sampleLoan;

const QString listSchoolA = QStringLiteral("school-a");

// The library's list states for `user` under the application's access rules; `effective` is the school
// in effect (none: the user's own). Book "b-1" of school A has two copies.
class LibraryListsEnvironment : public testing::RuledSignedInContainer {
public:
    // The overrides are taken by value, extended with three more and moved into `start`, so they
    // are all in place before the container is used. The book is stored last, through the running
    // service.
    LibraryListsEnvironment(std::optional<AppUser> user, std::optional<QString> effective,
                            std::vector<ProviderOverride> overrides = {})
        : RuledSignedInContainer(std::move(user)) {
        overrides.push_back(hybridOfflineBootstrapProvider.overrideWithValue(nullptr));
        overrides.push_back(clockProvider.overrideWithValue(&listClock));
        // Captures `effective` by copy, because the provider may call the function after the
        // constructor has returned.
        overrides.push_back(effectiveSchoolIdProvider.overrideWith([effective](Ref&) { return effective; }));
        start(std::move(overrides));
        // `EXPECT_TRUE` and not `ASSERT_TRUE`: the latter returns from the function with a value,
        // which a constructor does not allow.
        EXPECT_TRUE(service().collection(collections::libraryBooks).doc("b-1").set(bookToDocument(sampleBook())));
    }

    // Gives the notifier's present state by reference; call it again after a change instead of
    // keeping a list taken from it.
    const AsyncValue<std::vector<Book>>& books() { return container().notifier(booksProvider).state(); }

    // The same instant at which `sampleLoan` is issued. Members are initialised before the
    // constructor's body, so the address handed to the clock override is that of a finished clock.
    ManualClock listClock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
};

// A repository that counts the calls made of it and answers each with a failure.
class CountingLibraryRepository final : public LibraryRepository {
public:
    // Raised by `refused()`, through which every override goes; zero at the end of a test means
    // the repository was not called.
    int calls = 0;

    FailureOr<std::vector<Book>> getBooks(const QString&) override { return refused(); }
    FailureOr<std::optional<std::vector<Book>>> getBooksPage(const QString&, const std::optional<QString>&,
                                                             qint64) override {
        return refused();
    }
    FailureOr<std::optional<Book>> getBookById(const QString&) override { return refused(); }
    FailureOr<void> saveBook(const Book&) override { return refused(); }
    FailureOr<QString> addBook(const Book&) override { return refused(); }
    FailureOr<std::vector<BookTransaction>> getTransactions(const QString&) override { return refused(); }
    FailureOr<std::vector<BookTransaction>> getMemberTransactions(const QString&, const QString&) override {
        return refused();
    }
    FailureOr<std::optional<std::vector<BookTransaction>>>
    getTransactionsPage(const QString&, const std::optional<QString>&, qint64) override {
        return refused();
    }
    FailureOr<void> issueBook(const BookTransaction&) override { return refused(); }
    FailureOr<QString> issueBookUnderFreeId(const BookTransaction&) override { return refused(); }
    FailureOr<void> returnBook(const BookTransaction&) override { return refused(); }

private:
    // Returns a plain `Failure`, which converts to each of the result types above, so one helper
    // serves them all.
    Failure refused() {
        ++calls;
        return ServerFailure(QStringLiteral("unexpected call"));
    }
};

// Passing `nullopt` gives a user without a school of their own, as the super administrator test
// needs.
AppUser listUser(UserRole role, std::optional<QString> school = listSchoolA) {
    return AppUser{.uid = QStringLiteral("u-1"), .role = role, .schoolId = std::move(school)};
}

TEST(LibraryLists, SignedOutTheListsAreEmptyWithoutAReadAndChangesAreNotAuthenticated) {
    // Kept under its own type so that `calls` can be read at the end; the override receives the
    // same object as a `LibraryRepository`.
    auto repository = std::make_shared<CountingLibraryRepository>();
    LibraryListsEnvironment env(
        std::nullopt, std::nullopt,
        {libraryRepositoryProvider.overrideWithValue(std::shared_ptr<LibraryRepository>(repository))});
    auto books = env.container().watch(booksProvider, [](const auto&) {});
    auto loans = env.container().watch(transactionsProvider, [](const auto&) {});
    // Signed out, the lists hold data with no entries, neither loading nor an error.
    EXPECT_EQ(env.container().read(booksProvider), AsyncValue<std::vector<Book>>::data({}));
    EXPECT_EQ(env.container().read(transactionsProvider), AsyncValue<std::vector<BookTransaction>>::data({}));

    const Failure notAuthenticated = GenericFailure(QStringLiteral("Not authenticated"));
    EXPECT_EQ(env.container().notifier(booksProvider).saveBook(sampleBook()).failure(), notAuthenticated);
    EXPECT_EQ(env.container().notifier(transactionsProvider).issueBook(sampleLoan()).failure(), notAuthenticated);
    EXPECT_EQ(env.container().notifier(transactionsProvider).returnBook(sampleLoan()).failure(), notAuthenticated);
    // The refused save comes back to its caller and must not turn the list into an error.
    EXPECT_EQ(env.container().read(booksProvider), AsyncValue<std::vector<Book>>::data({}));
    EXPECT_EQ(repository->calls, 0);
}

// The loan is changed through one provider and the copies are watched through the other, so the
// count can only be right if an issue or a return also refreshes the books.
TEST(LibraryLists, AnIssueShowsTheNewCountToEveryWatcherOfTheBooks) {
    LibraryListsEnvironment env(listUser(UserRole::librarian), std::nullopt);
    std::vector<qint64> shownCopies;
    auto books = env.container().watch(booksProvider, [&](const AsyncValue<std::vector<Book>>& list) {
        // States without data and empty lists are passed over, which also makes `front()` valid.
        if (const auto* value = list.valueOrNull(); value && !value->empty())
            shownCopies.push_back(value->front().availableCopies);
    });
    auto loans = env.container().watch(transactionsProvider, [](const auto&) {});
    ASSERT_EQ(env.books().value().size(), 1u);
    EXPECT_EQ(env.books().value().front().availableCopies, 2);

    BookTransaction loan = sampleLoan();
    loan.schoolId = QStringLiteral("school-b"); // the working school replaces it
    ASSERT_TRUE(env.container().notifier(transactionsProvider).issueBook(loan));
    const auto& listed = env.container().read(transactionsProvider);
    ASSERT_TRUE(listed.hasValue());
    ASSERT_EQ(listed.value().size(), 1u);
    EXPECT_EQ(listed.value().front().schoolId, listSchoolA);
    EXPECT_EQ(env.books().value().front().availableCopies, 1);
    // The 2 shown when the watch began is absent, as the callback hears of changes only. The issue
    // brings a single new count: 2 - 1 = 1.
    EXPECT_EQ(shownCopies, (std::vector<qint64>{1}));

    // Copied from the listed loan, not from `loan`, which still names "school-b".
    BookTransaction returned = listed.value().front();
    returned.status = loanStatusReturned;
    returned.returnDate = PreciseDateTime(env.listClock.now());
    ASSERT_TRUE(env.container().notifier(transactionsProvider).returnBook(returned));
    EXPECT_EQ(env.books().value().front().availableCopies, 2);

    // A second return of the same loan ends in the list's error, not in a second copy.
    ASSERT_TRUE(env.container().notifier(transactionsProvider).returnBook(returned));
    // `returnBook` reports success even for this refusal, so a caller has to look at the list's
    // state to learn of it.
    EXPECT_EQ(env.container().read(transactionsProvider).failure().message,
              QStringLiteral("Transaction is not open for return"));
    EXPECT_EQ(env.books().value().front().availableCopies, 2);
}

TEST(LibraryLists, SavingABookPutsItUnderTheWorkingSchoolAndReadsTheListAgain) {
    LibraryListsEnvironment env(listUser(UserRole::librarian), std::nullopt);
    auto books = env.container().watch(booksProvider, [](const auto&) {});
    Book added = sampleBook(QStringLiteral("b-2"));
    added.schoolId = QStringLiteral("school-b");
    ASSERT_TRUE(env.container().notifier(booksProvider).saveBook(added));
    // The list is not reloaded by the test: the save alone must bring it from one book to two.
    ASSERT_EQ(env.books().value().size(), 2u);
    EXPECT_EQ(env.books().value().back().schoolId, listSchoolA);

    // A replaced book keeps none of its old fields.
    Book replaced = sampleBook(QStringLiteral("b-1"), 9);
    // The stored "b-1" has 2 copies and an ISBN. The new record has 9, none of them available, and
    // no ISBN, so a save that merged fields would keep the old ISBN and fail the comparison below.
    replaced.availableCopies = 0;
    replaced.isbn.reset();
    ASSERT_TRUE(env.container().notifier(booksProvider).saveBook(replaced));
    EXPECT_EQ(env.books().value().front(), replaced);
}

TEST(LibraryLists, ATeacherReadsTheCatalogueButSavesNothing) {
    LibraryListsEnvironment env(listUser(UserRole::teacher), std::nullopt);
    auto books = env.container().watch(booksProvider, [](const auto&) {});
    auto loans = env.container().watch(transactionsProvider, [](const auto&) {});
    EXPECT_EQ(env.books().value().size(), 1u);
    // The loans are the desk's: a refused read is the list's error, never an empty list.
    EXPECT_TRUE(env.container().read(transactionsProvider).hasError());
    // Unlike a refused return, a save refused by the access rules hands its failure to the caller,
    // and the list keeps its one book.
    const auto refused = env.container().notifier(booksProvider).saveBook(sampleBook(QStringLiteral("b-3")));
    EXPECT_EQ(refused.failure(), ServerFailure(QStringLiteral("Permission denied: libraryIssue")));
    EXPECT_EQ(env.books().value().size(), 1u);
    // Asked of the service directly, since an unchanged list alone would not show that nothing was
    // stored.
    EXPECT_FALSE(env.service().collection(collections::libraryBooks).doc("b-3").get()->exists());
}

// The user has no school in either container; only the school in effect differs. With school A in
// effect its book is listed.
TEST(LibraryLists, APreviewingSuperAdministratorWorksOnThePreviewedSchool) {
    LibraryListsEnvironment env(listUser(UserRole::superAdmin, std::nullopt), listSchoolA);
    auto books = env.container().watch(booksProvider, [](const auto&) {});
    EXPECT_EQ(env.books().value().size(), 1u);
    LibraryListsEnvironment unscoped(listUser(UserRole::superAdmin, std::nullopt), std::nullopt);
    auto none = unscoped.container().watch(booksProvider, [](const auto&) {});
    // The store holds a book of school A here too, but without a school in effect the list is
    // empty and does not fall back to all schools.
    EXPECT_TRUE(unscoped.books().value().empty());
    ASSERT_TRUE(unscoped.container().notifier(booksProvider).saveBook(sampleBook(QStringLiteral("b-4"))));
    auto stored = unscoped.service().collection(collections::libraryBooks).doc("b-4").get();
    // The read can fail as a whole, so the result is tested before the document is.
    ASSERT_TRUE(stored && stored->exists());
    // `sampleBook` came with "school-a". The save does not keep it: with no school in effect, the
    // stored school reads as empty text.
    EXPECT_EQ(stored->get("schoolId").toText(), QString());
}

} // namespace
} // namespace morvik
