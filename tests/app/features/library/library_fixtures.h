/*
 * Builds the book and loan that library tests start from, and writes vectors of such records into
 * a document database. The defaults fit together: the loan names the sample book's id, title and
 * school, and both take their times from one helper. Each call returns a fresh value, so a test
 * can change single fields before storing it. The store function takes either record type and
 * picks the collection and the conversion at compile time.
 */
#pragma once

#include "app/features/library/data/library_record_json.h"
#include "app/features/library/domain/library_records.h"
#include "app/features/library/data/library_collections.h"
#include "morvik/platform/document_database.h"

#include <QtCore/QDateTime>

#include <algorithm>
#include <type_traits>
#include <vector>

// Header only: the library's tests share these records.
namespace morvik::testing {

// The day is a day of June 2026, so 15 gives 15 June at 09:00. A day outside 1 to 30 makes an
// invalid date and with it an invalid time.
inline PreciseDateTime libraryTime(int day, int hour = 9, int minute = 0) {
    return PreciseDateTime(QDateTime(QDate(2026, 6, day), QTime(hour, minute)));
}

// A title of school A with its copies, every optional field filled.
inline Book sampleBook(const QString& id = QStringLiteral("b-1"), qint64 copies = 2) {
    Book book;
    book.id = id;
    book.schoolId = QStringLiteral("school-a");
    book.title = QStringLiteral("The Jungle Book");
    book.accessionNumber = QStringLiteral("ACC-001");
    book.isbn = QStringLiteral("978-0141325293");
    book.category = QStringLiteral("Fiction");
    book.author = QStringLiteral("Rudyard Kipling");
    book.publisher = QStringLiteral("Puffin");
    book.edition = QStringLiteral("2nd");
    book.language = QStringLiteral("English");
    book.rackNumber = QStringLiteral("R-4");
    book.shelfNumber = QStringLiteral("S-9");
    book.purchaseDate = libraryTime(1);
    book.price = Money::fromRupees(150.0);
    // Both counts start equal, so no copy is out; a test that wants copies on loan lowers
    // `availableCopies` itself.
    book.quantity = copies;
    book.availableCopies = copies;
    book.status = QStringLiteral("Available");
    book.createdAt = libraryTime(1);
    book.updatedAt = libraryTime(1);
    return book;
}

// An open loan of `sampleBook` to student "st-1", issued on 1 June and due on 15 June at 09:00.
inline BookTransaction sampleLoan(const QString& id = QStringLiteral("t-1"),
                                  const QString& memberId = QStringLiteral("st-1")) {
    BookTransaction loan;
    loan.id = id;
    loan.schoolId = QStringLiteral("school-a");
    loan.bookId = QStringLiteral("b-1");
    loan.bookTitle = QStringLiteral("The Jungle Book");
    loan.memberId = memberId;
    loan.memberType = QStringLiteral("Student");
    loan.issueDate = libraryTime(1);
    loan.dueDate = libraryTime(15);
    loan.issuedBy = QStringLiteral("lib-1");
    loan.status = loanStatusIssued;
    loan.fineStatus = fineStatusPaid;
    loan.createdAt = libraryTime(1);
    loan.updatedAt = libraryTime(1);
    return loan;
}

// Stores the books, or the loans, in commits of at most `maxWritesPerCommit` writes; false when one fails.
template <class Record> bool storeLibraryRecords(const DocumentDatabase& database, const std::vector<Record>& records) {
    constexpr bool books = std::is_same_v<Record, Book>;
    constexpr auto perCommit = static_cast<std::size_t>(maxWritesPerCommit);
    for (std::size_t first = 0; first < records.size(); first += perCommit) {
        WriteBatch batch = database.batch();
        // `std::min` ends the last batch at the vector's end: with a limit of 4, ten records go
        // out as 0-3, 4-7 and 8-9.
        for (std::size_t i = first; i < std::min(records.size(), first + perCommit); ++i) {
            // Decided at compile time, so each conversion is compiled only for its own record
            // type. A record that is not a `Book` is stored as a loan.
            if constexpr (books)
                batch.set(database.collection(collections::libraryBooks).doc(records[i].id),
                          bookToDocument(records[i]));
            else
                batch.set(database.collection(collections::libraryTransactions).doc(records[i].id),
                          bookTransactionToDocument(records[i]));
        }
        // Batches committed earlier stay stored, so false can leave the first part of the records
        // in the database.
        if (!batch.commit()) return false;
    }
    return true;
}

} // namespace morvik::testing
