/*
 * Keeps books and loans through two registers over one database handle. Listings, pages, lookups
 * by id and whole-book saves go straight to a register, while adding, issuing and returning run in
 * a checked transaction that does its reads, then its refusals, then its writes, so a refused
 * operation queues no write. Issuing and returning also move the book's available count together
 * with the loan, which is why neither may be split into separate saves.
 */
#include "app/features/library/data/library_repository_impl.h"

#include "app/features/library/data/library_record_json.h"
#include "morvik/platform/clock.h"

#include <algorithm>
#include <utility>

namespace morvik {

// The registers are built from the member `documents_`, not from the parameter, which has already
// been moved from; this needs `documents_` declared first. `access` is copied for the books and
// moved only for the loans, its last use. The clock is held by reference and must outlive the
// repository.
LibraryRepositoryImpl::LibraryRepositoryImpl(DocumentDatabase documents, const Clock& clock,
                                             RegisterAccessSources access)
    : documents_(std::move(documents)), clock_(clock), books_(libraryBooks(documents_, access)),
      loans_(libraryLoans(documents_, std::move(access))) {}

PreciseDateTime LibraryRepositoryImpl::now() const {
    return PreciseDateTime(clock_.now());
}

FailureOr<std::vector<Book>> LibraryRepositoryImpl::getBooks(const QString& schoolId) {
    return books_.list(books_.documents().queryOfSchool(schoolId));
}

FailureOr<std::optional<std::vector<Book>>>
LibraryRepositoryImpl::getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) {
    // A negative limit becomes 0 before the cast: as an unsigned size, -1 would ask for an
    // enormous page.
    return books_.pageAfter(afterId, std::size_t(std::max<qint64>(limit, 0)),
                            books_.documents().queryOfSchool(schoolId));
}

FailureOr<std::optional<Book>> LibraryRepositoryImpl::getBookById(const QString& bookId) {
    return books_.find(bookId);
}

FailureOr<void> LibraryRepositoryImpl::saveBook(const Book& book) {
    return books_.replace(book);
}

FailureOr<QString> LibraryRepositoryImpl::addBook(const Book& book) {
    QString storedId;
    const auto committed = runCheckedTransaction(documents_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        // Two layers of result: an error is a failed read, while an empty value inside a success
        // means no id could be given and becomes a refusal.
        auto freeId = checked.freeCountedId(books_.documents().collection(), book.id);
        if (!freeId) return freeId.error();
        if (!*freeId) return checked.refuse(ServerFailure(QStringLiteral("Book already exists")));
        storedId = **freeId;
        // The id inside the record must match the document's name, so it is set again in case the
        // free id differs from the one asked for. Callers must go on with the returned id.
        Book placed = book;
        placed.id = storedId;
        checked.writes().set(books_.document(storedId), bookToDocument(placed));
        return {};
    });
    if (!committed) return committed.failure();
    return storedId;
}

FailureOr<std::vector<BookTransaction>> LibraryRepositoryImpl::getTransactions(const QString& schoolId) {
    return loans_.list(loans_.documents().queryOfSchool(schoolId));
}

FailureOr<std::vector<BookTransaction>> LibraryRepositoryImpl::getMemberTransactions(const QString& schoolId,
                                                                                     const QString& memberId) {
    // Returned loans come too; whoever counts open ones filters them afterwards.
    CloudRegisterListQuery query = loans_.documents().queryOfSchool(schoolId);
    query.equalTo.emplace_back(QStringLiteral("memberId"), DocumentValue(memberId));
    return loans_.list(query);
}

FailureOr<std::optional<std::vector<BookTransaction>>>
LibraryRepositoryImpl::getTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                           qint64 limit) {
    return loans_.pageAfter(afterId, std::size_t(std::max<qint64>(limit, 0)),
                            loans_.documents().queryOfSchool(schoolId));
}

FailureOr<void> LibraryRepositoryImpl::issueBook(const BookTransaction& loan) {
    auto issued = issue(loan, TakenId::refuse);
    if (!issued) return issued.failure();
    return {};
}

FailureOr<QString> LibraryRepositoryImpl::issueBookUnderFreeId(const BookTransaction& loan) {
    return issue(loan, TakenId::nextFreeMillisecond);
}

// Lends one copy and stores the loan, both or neither. The policy only decides what happens when
// the id is taken: `refuse` fails, `nextFreeMillisecond` lets the transaction pick another.
FailureOr<QString> LibraryRepositoryImpl::issue(const BookTransaction& loan, TakenId taken) {
    QString storedId;
    const auto committed = runCheckedTransaction(documents_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        auto book = books_.findIn(checked, loan.bookId, loan.schoolId);
        if (!book) return book.error();
        std::optional<QString> loanId = loan.id;
        if (taken == TakenId::nextFreeMillisecond) {
            auto freeId = checked.freeCountedId(loans_.documents().collection(), loan.id);
            if (!freeId) return freeId.error();
            loanId = *freeId;
        } else {
            // Any school's loan holds its id: it is taken whoever may read it.
            auto loanRead = checked.get(loans_.document(loan.id));
            if (!loanRead) return loanRead.error();
            if (loanRead->exists()) loanId.reset();
        }
        // Tested before the book, so a taken id is what gets reported when the book is missing as
        // well.
        if (!loanId) return checked.refuse(ServerFailure(QStringLiteral("Transaction already exists")));
        if (!*book) return checked.refuse(books_.notFound());
        // Decided on the count read in this transaction, not on the one the caller saw: with one
        // copy left, this loan takes it to 0 and the next is refused.
        if ((*book)->availableCopies < 1) return checked.refuse(ServerFailure(QStringLiteral("No copies available")));
        (*book)->availableCopies -= 1;
        (*book)->updatedAt = now();
        checked.writes().update(books_.document(loan.bookId), bookToDocument(**book));
        BookTransaction placed = loan;
        placed.id = *loanId;
        storedId = *loanId;
        checked.writes().set(loans_.document(*loanId), bookTransactionToDocument(placed));
        return {};
    });
    if (!committed) return committed.failure();
    return storedId;
}

// The stored loan only decides whether the return may go on; what gets written is `loan` as
// passed, so the caller hands in the record already marked as returned.
FailureOr<void> LibraryRepositoryImpl::returnBook(const BookTransaction& loan) {
    return runCheckedTransaction(documents_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
        auto stored = loans_.findIn(checked, loan.id, loan.schoolId);
        if (!stored) return stored.error();
        auto book = books_.findIn(checked, loan.bookId, loan.schoolId);
        // Only a failed read stops here. A book that is no longer found does not block the return:
        // the loan is closed and no count changes.
        if (!book) return book.error();
        if (!*stored) return checked.refuse(loans_.notFound());
        // Keeps a second return of the same loan from adding a second copy.
        if (!(*stored)->isOpen())
            return checked.refuse(ServerFailure(QStringLiteral("Transaction is not open for return")));
        // A loan recorded without taking a copy gives none back: the count stays at the quantity.
        if (*book && (*book)->availableCopies < (*book)->quantity) {
            (*book)->availableCopies += 1;
            (*book)->updatedAt = now();
            checked.writes().update(books_.document(loan.bookId), bookToDocument(**book));
        }
        checked.writes().update(loans_.document(loan.id), bookTransactionToDocument(loan));
        return {};
    });
}

} // namespace morvik
