#pragma once

#include "app/features/library/domain/library_records.h"

#include <QtCore/QDateTime>

// Header only: the library's tests share these records.
namespace morvik::testing {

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

} // namespace morvik::testing
