#pragma once

#include "app/features/library/domain/library_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

class Clock;

// The catalogue in `library_books` and the loans in `library_transactions`, one document per record
// under its id, tied to its school by `schoolId`. No local copy: every call reads the document database.
class LibraryRepositoryImpl final : public LibraryRepository {
public:
    explicit LibraryRepositoryImpl(DocumentDatabase documents, const Clock& clock);

    FailureOr<std::vector<Book>> getBooks(const QString& schoolId) override;
    FailureOr<std::optional<std::vector<Book>>>
    getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) override;
    FailureOr<std::optional<Book>> getBookById(const QString& bookId) override;
    FailureOr<void> saveBook(const Book& book) override;
    FailureOr<QString> addBook(const Book& book) override;
    FailureOr<std::vector<BookTransaction>> getTransactions(const QString& schoolId) override;
    FailureOr<std::optional<std::vector<BookTransaction>>>
    getTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) override;
    FailureOr<void> issueBook(const BookTransaction& loan) override;
    FailureOr<QString> issueBookUnderFreeId(const BookTransaction& loan) override;
    FailureOr<void> returnBook(const BookTransaction& loan) override;

private:
    enum class TakenId { refuse, nextFreeMillisecond };

    PreciseDateTime now() const;
    FailureOr<QString> issue(const BookTransaction& loan, TakenId taken);

    DocumentDatabase documents_;
    const Clock& clock_;
};

} // namespace morvik
