#include "app/features/library/data/library_repository_impl.h"

#include "app/features/library/data/library_record_json.h"
#include "app/features/library/data/library_refusal.h"
#include "morvik/platform/clock.h"
#include "app/features/library/data/library_collections.h"

#include <utility>

namespace morvik {

namespace {

const QString librarySchoolField = QStringLiteral("schoolId");

// Every document of the query read as a record; the first that cannot be read fails the whole read.
template <class Record>
FailureOr<std::vector<Record>> libraryRecordsOf(const Query& query,
                                                FailureOr<Record> (*read)(const DocumentSnapshot& document)) {
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const DocumentSnapshot& document : *snapshot) {
        auto record = read(document);
        if (!record) return record.failure();
        records.push_back(std::move(*record));
    }
    return records;
}

// A page of the school's records of `collection` in id order after the document `afterId`; none when
// that document is gone.
template <class Record>
FailureOr<std::optional<std::vector<Record>>>
libraryPageOf(const CollectionReference& collection, const QString& schoolId, const std::optional<QString>& afterId,
              qint64 limit, FailureOr<Record> (*read)(const DocumentSnapshot& document)) {
    Query query = collection.whereEqualTo(librarySchoolField, schoolId).orderByDocumentId().limit(limit);
    if (afterId) {
        auto after = collection.doc(*afterId).get();
        if (!after) return failureOf(after.error());
        if (!after->exists()) return std::optional<std::vector<Record>>();
        query = query.startAfter(*after);
    }
    auto page = libraryRecordsOf<Record>(query, read);
    if (!page) return page.failure();
    return std::optional<std::vector<Record>>(std::move(*page));
}

// The first id from `id` on (a clock-made id: milliseconds as decimal text, counted up one at a time)
// that no document of `collection` has, read in `transaction`; an id that is no such number and is
// taken has no next one.
PlatformResult<std::optional<QString>> libraryFreeClockId(Transaction& transaction,
                                                          const CollectionReference& collection, const QString& id) {
    bool isNumber = false;
    qint64 millisecond = id.toLongLong(&isNumber);
    QString candidate = id;
    while (true) {
        auto read = transaction.get(collection.doc(candidate));
        if (!read) return read.error();
        if (!read->exists()) return std::optional<QString>(candidate);
        if (!isNumber) return std::optional<QString>();
        candidate = QString::number(++millisecond);
    }
}

} // namespace

LibraryRepositoryImpl::LibraryRepositoryImpl(DocumentDatabase documents, const Clock& clock)
    : documents_(std::move(documents)), clock_(clock) {}

PreciseDateTime LibraryRepositoryImpl::now() const {
    return PreciseDateTime(clock_.now());
}

FailureOr<std::vector<Book>> LibraryRepositoryImpl::getBooks(const QString& schoolId) {
    return libraryRecordsOf<Book>(
        documents_.collection(collections::libraryBooks).whereEqualTo(librarySchoolField, schoolId), &bookFromDocument);
}

FailureOr<std::optional<std::vector<Book>>>
LibraryRepositoryImpl::getBooksPage(const QString& schoolId, const std::optional<QString>& afterId, qint64 limit) {
    return libraryPageOf<Book>(documents_.collection(collections::libraryBooks), schoolId, afterId, limit,
                               &bookFromDocument);
}

FailureOr<std::optional<Book>> LibraryRepositoryImpl::getBookById(const QString& bookId) {
    auto snapshot = documents_.collection(collections::libraryBooks).doc(bookId).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return std::optional<Book>();
    auto book = bookFromDocument(*snapshot);
    if (!book) return book.failure();
    return std::optional<Book>(std::move(*book));
}

FailureOr<void> LibraryRepositoryImpl::saveBook(const Book& book) {
    return asFailureOr(documents_.collection(collections::libraryBooks).doc(book.id).set(bookToDocument(book)));
}

FailureOr<QString> LibraryRepositoryImpl::addBook(const Book& book) {
    const CollectionReference books = documents_.collection(collections::libraryBooks);
    LibraryRefusal refusal;
    QString storedId;
    const auto committed = documents_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        auto freeId = libraryFreeClockId(transaction, books, book.id);
        if (!freeId) return freeId.error();
        if (!*freeId) return refusal.refuse(ServerFailure(QStringLiteral("Book already exists")));
        storedId = **freeId;
        Book placed = book;
        placed.id = storedId;
        transaction.set(books.doc(storedId), bookToDocument(placed));
        return {};
    });
    if (auto outcome = refusal.outcome(committed); !outcome) return outcome.failure();
    return storedId;
}

FailureOr<std::vector<BookTransaction>> LibraryRepositoryImpl::getTransactions(const QString& schoolId) {
    return libraryRecordsOf<BookTransaction>(
        documents_.collection(collections::libraryTransactions).whereEqualTo(librarySchoolField, schoolId),
        &bookTransactionFromDocument);
}

FailureOr<std::optional<std::vector<BookTransaction>>>
LibraryRepositoryImpl::getTransactionsPage(const QString& schoolId, const std::optional<QString>& afterId,
                                           qint64 limit) {
    return libraryPageOf<BookTransaction>(documents_.collection(collections::libraryTransactions), schoolId, afterId,
                                          limit, &bookTransactionFromDocument);
}

FailureOr<void> LibraryRepositoryImpl::issueBook(const BookTransaction& loan) {
    auto issued = issue(loan, TakenId::refuse);
    if (!issued) return issued.failure();
    return {};
}

FailureOr<QString> LibraryRepositoryImpl::issueBookUnderFreeId(const BookTransaction& loan) {
    return issue(loan, TakenId::nextFreeMillisecond);
}

FailureOr<QString> LibraryRepositoryImpl::issue(const BookTransaction& loan, TakenId taken) {
    const DocumentReference bookRef = documents_.collection(collections::libraryBooks).doc(loan.bookId);
    const CollectionReference loans = documents_.collection(collections::libraryTransactions);
    LibraryRefusal refusal;
    QString storedId;
    const auto committed = documents_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        auto bookRead = transaction.get(bookRef);
        if (!bookRead) return bookRead.error();
        std::optional<QString> loanId = loan.id;
        if (taken == TakenId::nextFreeMillisecond) {
            auto freeId = libraryFreeClockId(transaction, loans, loan.id);
            if (!freeId) return freeId.error();
            loanId = *freeId;
        } else {
            auto loanRead = transaction.get(loans.doc(loan.id));
            if (!loanRead) return loanRead.error();
            if (loanRead->exists()) loanId.reset();
        }
        if (!loanId) return refusal.refuse(ServerFailure(QStringLiteral("Transaction already exists")));
        if (!bookRead->exists()) return refusal.refuse(NotFoundFailure(QStringLiteral("Book not found")));
        auto book = bookFromDocument(*bookRead);
        if (!book) return refusal.refuse(book.failure());
        if (book->schoolId != loan.schoolId) return refusal.refuse(NotFoundFailure(QStringLiteral("Book not found")));
        if (book->availableCopies < 1) return refusal.refuse(ServerFailure(QStringLiteral("No copies available")));
        book->availableCopies -= 1;
        book->updatedAt = now();
        transaction.update(bookRef, bookToDocument(*book));
        BookTransaction placed = loan;
        placed.id = *loanId;
        storedId = *loanId;
        transaction.set(loans.doc(*loanId), bookTransactionToDocument(placed));
        return {};
    });
    if (auto outcome = refusal.outcome(committed); !outcome) return outcome.failure();
    return storedId;
}

FailureOr<void> LibraryRepositoryImpl::returnBook(const BookTransaction& loan) {
    const DocumentMap loanDocument = bookTransactionToDocument(loan);
    const DocumentReference bookRef = documents_.collection(collections::libraryBooks).doc(loan.bookId);
    const DocumentReference loanRef = documents_.collection(collections::libraryTransactions).doc(loan.id);
    LibraryRefusal refusal;
    const auto committed = documents_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        refusal.reset();
        auto loanRead = transaction.get(loanRef);
        if (!loanRead) return loanRead.error();
        auto bookRead = transaction.get(bookRef);
        if (!bookRead) return bookRead.error();
        if (!loanRead->exists()) return refusal.refuse(NotFoundFailure(QStringLiteral("Transaction not found")));
        auto stored = bookTransactionFromDocument(*loanRead);
        if (!stored) return refusal.refuse(stored.failure());
        if (stored->schoolId != loan.schoolId)
            return refusal.refuse(NotFoundFailure(QStringLiteral("Transaction not found")));
        if (!stored->isOpen())
            return refusal.refuse(ServerFailure(QStringLiteral("Transaction is not open for return")));
        if (bookRead->exists()) {
            auto book = bookFromDocument(*bookRead);
            if (!book) return refusal.refuse(book.failure());
            // A loan recorded without taking a copy gives none back: the count stays at the quantity.
            if (book->schoolId == loan.schoolId && book->availableCopies < book->quantity) {
                book->availableCopies += 1;
                book->updatedAt = now();
                transaction.update(bookRef, bookToDocument(*book));
            }
        }
        transaction.update(loanRef, loanDocument);
        return {};
    });
    return refusal.outcome(committed);
}

} // namespace morvik
