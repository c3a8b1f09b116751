#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/library/domain/library_records.h"

#include <optional>
#include <vector>

namespace morvik {

// The library's catalogue and loans in the document database. An issue and a return each move the
// title's copy count and write the loan in one commit.
class LibraryRepository {
public:
    virtual ~LibraryRepository() = default;

    // The school's books in the store's order (by document id); one unreadable book fails the read.
    virtual FailureOr<std::vector<Book>> getBooks(const QString& schoolId) = 0;
    // A page of those books: the first `limit` (more than 0) after the book `afterId`, from the first
    // without one. None when the book `afterId` is gone: a read in pages then starts again.
    virtual FailureOr<std::optional<std::vector<Book>>>
    getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) = 0;
    // None when there is no such document.
    virtual FailureOr<std::optional<Book>> getBookById(const QString& bookId) = 0;
    // Creates the book's document or replaces all its fields.
    virtual FailureOr<void> saveBook(const Book& book) = 0;
    // Creates the book under its clock-made id (milliseconds as decimal text) or, when a document has that
    // id, under the next free millisecond, chosen in the write's transaction; the id it was stored under.
    virtual FailureOr<QString> addBook(const Book& book) = 0;
    // The school's loans, open and returned, in the store's order.
    virtual FailureOr<std::vector<BookTransaction>> getTransactions(const QString& schoolId) = 0;
    // The school's loans of one member, open and returned, in the store's order.
    virtual FailureOr<std::vector<BookTransaction>> getMemberTransactions(const QString& schoolId,
                                                                          const QString& memberId) = 0;
    // A page of the school's loans, as `getBooksPage`.
    virtual FailureOr<std::optional<std::vector<BookTransaction>>>
    getTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) = 0;
    // Creates the loan and takes one copy of its book of the same school: "Book not found" or "No copies
    // available" write nothing, and a loan id already stored is refused.
    virtual FailureOr<void> issueBook(const BookTransaction& loan) = 0;
    // As `issueBook`, with the loan's clock-made id moved to the next free millisecond when it is taken;
    // the id the loan was stored under.
    virtual FailureOr<QString> issueBookUnderFreeId(const BookTransaction& loan) = 0;
    // Stores the returned loan over the open one of the same school and gives one copy back (never above
    // the book's quantity): a loan no longer open is "Transaction is not open for return", written
    // nothing, so a second return of one loan gives no second copy.
    virtual FailureOr<void> returnBook(const BookTransaction& loan) = 0;
};

} // namespace morvik
