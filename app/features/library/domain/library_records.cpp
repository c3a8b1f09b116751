/*
 * Turns the library records into text and maps and answers two questions about a loan's state.
 * Both toString methods chain one RecordText call per field, with dates passing through the
 * libraryTimeText overloads and money through rupeesNumberText. The predicates read the stored
 * status texts and the fine and change nothing.
 */
#include "app/features/library/domain/library_records.h"

#include "app/core/utils/money_text.h"
#include "app/core/utils/record_text.h"

namespace morvik {

namespace {

QString libraryTimeText(const PreciseDateTime& time) {
    return isoDateTimeText(time);
}

// Takes the optional dates, such as a loan's returnDate, so the chains below call one name for
// both kinds and an unset date needs no branch there.
std::optional<QString> libraryTimeText(const std::optional<PreciseDateTime>& time) {
    return isoDateTimeText(time);
}

} // namespace

// A field added to Book needs its own line here, in declaration order, while the defaulted
// operator== picks it up by itself.
QString Book::toString() const {
    return RecordText{QStringLiteral("Book"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("title", title)
        .add("accessionNumber", accessionNumber)
        .add("isbn", isbn)
        .add("category", category)
        .add("author", author)
        .add("publisher", publisher)
        .add("edition", edition)
        .add("language", language)
        .add("rackNumber", rackNumber)
        .add("shelfNumber", shelfNumber)
        .add("purchaseDate", libraryTimeText(purchaseDate))
        .add("price", rupeesNumberText(price))
        .add("quantity", quantity)
        .add("availableCopies", availableCopies)
        .add("status", status)
        .add("createdAt", libraryTimeText(createdAt))
        .add("updatedAt", libraryTimeText(updatedAt))
        .text();
}

QString BookTransaction::toString() const {
    return RecordText{QStringLiteral("BookTransaction"), {}}
        .add("id", id)
        .add("schoolId", schoolId)
        .add("bookId", bookId)
        .add("bookTitle", bookTitle)
        .add("memberId", memberId)
        .add("memberType", memberType)
        .add("issueDate", libraryTimeText(issueDate))
        .add("dueDate", libraryTimeText(dueDate))
        .add("returnDate", libraryTimeText(returnDate))
        .add("issuedBy", issuedBy)
        .add("remarks", remarks)
        .add("status", status)
        .add("lateDays", lateDays)
        .add("fineAmount", rupeesNumberText(fineAmount))
        .add("fineStatus", fineStatus)
        .add("damageRemarks", damageRemarks)
        .add("createdAt", libraryTimeText(createdAt))
        .add("updatedAt", libraryTimeText(updatedAt))
        .text();
}

// Decides by status text alone and does not look at returnDate. The comparison is exact, so
// "issued" in lower case would not count as open.
bool BookTransaction::isOpen() const {
    return status == loanStatusIssued || status == loanStatusOverdue;
}

// Both tests are needed: a loan returned on time can be marked "Paid" with a fine of zero, and
// that is no cash received.
bool BookTransaction::hasCollectedFine() const {
    return fineAmount.isPositive() && fineStatus == fineStatusPaid;
}

DocumentMap LibraryReservation::toMap() const {
    DocumentMap map{{QStringLiteral("id"), id},
                    {QStringLiteral("schoolId"), schoolId},
                    {QStringLiteral("bookId"), bookId},
                    {QStringLiteral("memberId"), memberId},
                    {QStringLiteral("memberType"), memberType},
                    {QStringLiteral("requestedAt"), isoDateTimeText(requestedAt)},
                    {QStringLiteral("status"), status}};
    // LibraryReservation has no member for this key, so its null is written here.
    map.set(QStringLiteral("notifiedAt"), nullptr);
    return map;
}

} // namespace morvik
