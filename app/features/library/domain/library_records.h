#pragma once

#include "app/core/utils/date_time_text.h"
#include "app/core/utils/money.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The loan statuses the library writes; "Overdue" is read as open too but never written.
inline const QString loanStatusIssued = QStringLiteral("Issued");
inline const QString loanStatusReturned = QStringLiteral("Returned");
inline const QString loanStatusOverdue = QStringLiteral("Overdue");
inline const QString fineStatusPaid = QStringLiteral("Paid");
inline const QString fineStatusUnpaid = QStringLiteral("Unpaid");

// One catalogue title of a school with its number of copies.
struct Book {
    QString id;
    QString schoolId;
    QString title;
    QString accessionNumber;
    std::optional<QString> isbn;
    QString category;
    QString author;
    std::optional<QString> publisher;
    std::optional<QString> edition;
    QString language;
    std::optional<QString> rackNumber;
    std::optional<QString> shelfNumber;
    PreciseDateTime purchaseDate;
    Money price;
    qint64 quantity = 0;
    qint64 availableCopies = 0;
    QString status;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const Book&) const = default;
    // "Book(id: b-1, schoolId: ..., updatedAt: ...)", every field in declaration order.
    QString toString() const;
};

// One loan of one copy of a title to one member, named by a typed member id and member type.
struct BookTransaction {
    QString id;
    QString schoolId;
    QString bookId;
    QString bookTitle;
    QString memberId;
    QString memberType;
    PreciseDateTime issueDate;
    PreciseDateTime dueDate;
    std::optional<PreciseDateTime> returnDate;
    QString issuedBy;
    std::optional<QString> remarks;
    QString status;
    qint64 lateDays = 0;
    Money fineAmount;
    QString fineStatus;
    std::optional<QString> damageRemarks;
    PreciseDateTime createdAt;
    PreciseDateTime updatedAt;

    bool operator==(const BookTransaction&) const = default;
    // "BookTransaction(id: t-1, ...)", every field in declaration order.
    QString toString() const;
    // "Issued" or "Overdue".
    bool isOpen() const;
    // A fine above zero marked "Paid": the only fine that is cash in the school's books.
    bool hasCollectedFine() const;
};

// A member's request for a title, written once.
struct LibraryReservation {
    QString id;
    QString schoolId;
    QString bookId;
    QString memberId;
    QString memberType;
    PreciseDateTime requestedAt;
    // "ready" when a copy was on the shelf at the request, else "waiting".
    QString status;

    // The stored form: every field (the time as ISO-8601 text) and "notifiedAt", always null.
    DocumentMap toMap() const;
};

} // namespace morvik
