#pragma once

#include "app/features/library/data/library_registers.h"
#include "app/features/library/domain/library_repository.h"
#include "morvik/platform/document_database.h"

namespace morvik {

class Clock;

// The catalogue in `library_books` and the loans in `library_transactions` (see `library_registers.h`),
// one document per record under its id. No local copy: every call reads the document database. `access`
// names the school in effect, the only one whose books and loans a read by id, a save, an issue or a
// return reaches (every school's without one).
class LibraryRepositoryImpl final : public LibraryRepository {
public:
    LibraryRepositoryImpl(DocumentDatabase documents, const Clock& clock, RegisterAccessSources access = {});

    FailureOr<std::vector<Book>> getBooks(const QString& schoolId) override;
    FailureOr<std::optional<std::vector<Book>>>
    getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) override;
    FailureOr<std::optional<Book>> getBookById(const QString& bookId) override;
    FailureOr<void> saveBook(const Book& book) override;
    FailureOr<QString> addBook(const Book& book) override;
    FailureOr<std::vector<BookTransaction>> getTransactions(const QString& schoolId) override;
    FailureOr<std::vector<BookTransaction>> getMemberTransactions(const QString& schoolId,
                                                                  const QString& memberId) override;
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
    CloudRegister<Book> books_;
    CloudRegister<BookTransaction> loans_;
};

} // namespace morvik
