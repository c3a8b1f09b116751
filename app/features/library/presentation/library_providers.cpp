/*
 * Connects the library's screens to its repository and keeps the books and the loans as two
 * observable lists. Building a list starts a paged read: the first state is returned and later
 * ones arrive through setState. Changes go through store or circulate, which check the user, show
 * loading, write, and then start the paged read again. The workflow service uses the same
 * repository but bypasses the notifiers, so whoever issues through it has to invalidate the lists.
 */
#include "app/features/library/presentation/library_providers.h"

#include "app/core/logging/audit_logger_providers.h"
#include "app/core/plugins/platform_providers.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/session_providers.h"
#include "app/core/state/clock_provider.h"
#include "app/core/utils/uuid.h"
#include "app/features/accounting/presentation/accounting_providers.h"
#include "app/features/library/data/library_repository_impl.h"
#include "morvik/platform/clock.h"

namespace morvik {

namespace {

// The effective school wins over the user's own: with "s2" effective and "s1" on the user the
// result is "s2". With neither set it is an empty string.
QString libraryWorkingSchool(const std::optional<QString>& effective, const AppUser& user) {
    if (effective) return *effective;
    return user.schoolId.value_or(QString());
}

// The desk's user, or the failure of a change made signed out or without the desk's permission.
FailureOr<AppUser> libraryDeskUser(Ref& ref) {
    // Read, not watched: this serves a single change, which must not make the notifier rebuild
    // when the user changes.
    const std::optional<AppUser> user = ref.read(signedInUserProvider);
    if (!user) return GenericFailure(QStringLiteral("Not authenticated"));
    if (auto allowed = requirePermission(user, {AppPermission::libraryIssue, AppPermission::libraryManage}); !allowed)
        return allowed.failure();
    return *user;
}

// The list of `read`'s pages of the school in `steps`, each new state handed to `deliver`.
template <class Record>
AsyncValue<std::vector<Record>>
libraryListOf(ListPageSteps<Record>& steps, const std::shared_ptr<LibraryRepository>& repository, const QString& school,
              FailureOr<std::optional<std::vector<Record>>> (LibraryRepository::*read)(const QString&,
                                                                                       const std::optional<QString>&,
                                                                                       qint64),
              typename ListPageSteps<Record>::Deliver deliver) {
    // The page reader holds its own shared pointer, so the repository lives as long as pages may
    // still be asked for. The member pointer `read` is what lets one template serve both books and
    // loans.
    return steps.start(
        [repository, school, read](const std::optional<QString>& after) {
            return ((*repository).*read)(school, after, ListPageSteps<Record>::pageSize);
        },
        std::move(deliver));
}

// The list of the working school as a list state reads it: empty signed out, the read otherwise.
template <class Record>
AsyncValue<std::vector<Record>> libraryWatchedList(
    Ref& ref, ListPageSteps<Record>& steps,
    FailureOr<std::optional<std::vector<Record>>> (LibraryRepository::*read)(const QString&,
                                                                             const std::optional<QString>&, qint64),
    typename ListPageSteps<Record>::Deliver deliver) {
    using State = AsyncValue<std::vector<Record>>;
    // These watches are the list's dependencies: a change of user, school or repository builds it
    // again. Signed out, the function returns before the other two are watched.
    const std::optional<AppUser> user = ref.watch(signedInUserProvider);
    if (!user) return State::data({});
    const std::optional<QString> effective = ref.watch(effectiveSchoolIdProvider);
    const std::shared_ptr<LibraryRepository> repository = ref.watch(libraryRepositoryProvider);
    // A missing database is reported as an error, so that it cannot be mistaken for a school with
    // no records.
    if (!repository) return State::error(documentDatabaseUnavailable());
    return libraryListOf(steps, repository, libraryWorkingSchool(effective, *user), read, std::move(deliver));
}

} // namespace

const Provider<std::shared_ptr<LibraryRepository>> libraryRepositoryProvider =
    Provider<std::shared_ptr<LibraryRepository>>::autoDispose(
        [](Ref& ref) -> std::shared_ptr<LibraryRepository> {
            const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
            // A null repository stands for an unavailable database; the code that reads this
            // provider tests for it before use.
            if (!documents) return nullptr;
            const Clock* clock = ref.watch(clockProvider);
            return std::make_shared<LibraryRepositoryImpl>(*documents, clock ? *clock : Clock::system(),
                                                           watchRegisterAccess(ref));
        },
        "libraryRepositoryProvider");

AsyncValue<std::vector<Book>> BooksNotifier::build(Ref& ref) {
    // Later pages reach the notifier through the callback, while the state returned here becomes
    // the first one.
    return libraryWatchedList<Book>(ref, steps_, &LibraryRepository::getBooksPage,
                                    [this](AsyncValue<std::vector<Book>> state) { setState(std::move(state)); });
}

FailureOr<void> BooksNotifier::saveBook(const Book& book) {
    return store(book, [](LibraryRepository& repository, const Book& placed) { return repository.saveBook(placed); });
}

// The repository's addBook returns a value on success; it is dropped here so that the lambda fits
// the void result store expects.
FailureOr<void> BooksNotifier::addBook(const Book& book) {
    return store(book, [](LibraryRepository& repository, const Book& placed) -> FailureOr<void> {
        auto added = repository.addBook(placed);
        if (!added) return added.failure();
        return {};
    });
}

// A failure is returned only when the user check refuses the change. A missing database or a
// failed write becomes the list's error state instead, and the call itself returns success, so
// callers must watch the state to learn of those.
FailureOr<void> BooksNotifier::store(const Book& book,
                                     const std::function<FailureOr<void>(LibraryRepository&, const Book&)>& write) {
    using State = AsyncValue<std::vector<Book>>;
    auto user = libraryDeskUser(ref());
    if (!user) return user.failure();
    const QString school = libraryWorkingSchool(ref().read(effectiveSchoolIdProvider), *user);
    Book placed = book;
    // Overwrites whatever school the caller set, so the book is written to the working school.
    placed.schoolId = school;
    // Set only after the user check, so a refused change leaves the current list on display.
    setState(State::loading());
    const std::shared_ptr<LibraryRepository> repository = ref().read(libraryRepositoryProvider);
    if (!repository) {
        setState(State::error(documentDatabaseUnavailable()));
        return {};
    }
    if (auto saved = write(*repository, placed); !saved) {
        setState(State::error(saved.failure()));
        return {};
    }
    // The list is read again from its start instead of being patched, so it shows what the
    // repository now holds.
    setState(libraryListOf<Book>(steps_, repository, school, &LibraryRepository::getBooksPage,
                                 [this](State state) { setState(std::move(state)); }));
    return {};
}

const NotifierProvider<BooksNotifier> booksProvider = NotifierProvider<BooksNotifier>::autoDispose("booksProvider");

AsyncValue<std::vector<BookTransaction>> TransactionsNotifier::build(Ref& ref) {
    return libraryWatchedList<BookTransaction>(
        ref, steps_, &LibraryRepository::getTransactionsPage,
        [this](AsyncValue<std::vector<BookTransaction>> state) { setState(std::move(state)); });
}

FailureOr<void> TransactionsNotifier::issueBook(const BookTransaction& loan) {
    // `true` stamps the working school on the new loan.
    return circulate(loan, true, [](LibraryRepository& repository, const BookTransaction& placed) {
        return repository.issueBook(placed);
    });
}

FailureOr<void> TransactionsNotifier::returnBook(const BookTransaction& loan) {
    // `false` keeps the school the loan already carries, as a return must update the existing
    // record where it was issued.
    return circulate(loan, false, [](LibraryRepository& repository, const BookTransaction& placed) {
        return repository.returnBook(placed);
    });
}

// Follows the same steps and the same reporting of failures as BooksNotifier::store, with `step`
// as the write.
FailureOr<void> TransactionsNotifier::circulate(
    const BookTransaction& loan, bool placeInSchool,
    const std::function<FailureOr<void>(LibraryRepository&, const BookTransaction&)>& step) {
    using State = AsyncValue<std::vector<BookTransaction>>;
    auto user = libraryDeskUser(ref());
    if (!user) return user.failure();
    const QString school = libraryWorkingSchool(ref().read(effectiveSchoolIdProvider), *user);
    BookTransaction placed = loan;
    if (placeInSchool) placed.schoolId = school;
    setState(State::loading());
    const std::shared_ptr<LibraryRepository> repository = ref().read(libraryRepositoryProvider);
    if (!repository) {
        setState(State::error(documentDatabaseUnavailable()));
        return {};
    }
    if (auto done = step(*repository, placed); !done) {
        setState(State::error(done.failure()));
        return {};
    }
    // Reached only after a successful step. Lending and returning affect the book records too, so
    // the other list must be read again as well.
    ref().container().invalidate(booksProvider);
    setState(libraryListOf<BookTransaction>(steps_, repository, school, &LibraryRepository::getTransactionsPage,
                                            [this](State state) { setState(std::move(state)); }));
    return {};
}

const NotifierProvider<TransactionsNotifier> transactionsProvider =
    NotifierProvider<TransactionsNotifier>::autoDispose("transactionsProvider");

const Provider<std::shared_ptr<LibraryWorkflowService>> libraryWorkflowServiceProvider(
    [](Ref& ref) -> std::shared_ptr<LibraryWorkflowService> {
        const std::shared_ptr<DocumentDatabase> documents = ref.watch(documentDatabaseProvider);
        const std::shared_ptr<LibraryRepository> repository = ref.watch(libraryRepositoryProvider);
        // Null when either source is missing; the quick desk tests for this and shows the database
        // message.
        if (!documents || !repository) return nullptr;
        const RegisterAccessSources access = watchRegisterAccess(ref);
        // Called by the service when it needs the actor, so the user and school are asked for at
        // that time and not fixed at construction. `access` is captured by value because the local
        // ends with this function.
        auto actor = [access]() -> std::optional<LibraryActor> {
            const std::optional<AppUser> user = access.signedInUser();
            if (!user) return std::nullopt;
            const std::optional<QString> school = access.school();
            return LibraryActor{*user, libraryWorkingSchool(school, *user)};
        };
        // The sources are given by position, so their order must match that of
        // LibraryWorkflowService::Sources.
        return std::make_shared<LibraryWorkflowService>(LibraryWorkflowService::Sources{
            *documents, repository, ref.watch(auditLoggerProvider), ref.watch(accountingPostingServiceProvider),
            std::move(actor), ref.watch(clockProvider), [] { return newUuidV4(); }});
    },
    "libraryWorkflowServiceProvider");

} // namespace morvik
