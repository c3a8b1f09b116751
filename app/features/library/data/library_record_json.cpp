#include "app/features/library/data/library_record_json.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

Json libraryTimeJson(const PreciseDateTime& time) {
    return toStd(isoDateTimeText(time));
}

Json libraryTimeJson(const std::optional<PreciseDateTime>& time) {
    return textOrNull(isoDateTimeText(time));
}

Money libraryAmount(JsonFieldReader& reader, const char* key) {
    return Money::fromRupees(reader.requiredNumber(key));
}

} // namespace

FailureOr<Book> bookFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    Book b;
    b.id = r.requiredText("id");
    b.schoolId = r.requiredText("schoolId");
    b.title = r.requiredText("title");
    b.accessionNumber = r.requiredText("accessionNumber");
    b.isbn = r.optionalText("isbn");
    b.category = r.requiredText("category");
    b.author = r.requiredText("author");
    b.publisher = r.optionalText("publisher");
    b.edition = r.optionalText("edition");
    b.language = r.requiredText("language");
    b.rackNumber = r.optionalText("rackNumber");
    b.shelfNumber = r.optionalText("shelfNumber");
    b.purchaseDate = r.requiredPreciseTime("purchaseDate");
    b.price = libraryAmount(r, "price");
    b.quantity = r.requiredInteger("quantity", RealNumbers::cutToWhole);
    b.availableCopies = r.requiredInteger("availableCopies", RealNumbers::cutToWhole);
    b.status = r.requiredText("status");
    b.createdAt = r.requiredPreciseTime("createdAt");
    b.updatedAt = r.requiredPreciseTime("updatedAt");
    return r.result(std::move(b), serverWrongFieldFailure);
}

Json bookToJson(const Book& b) {
    return Json{{"id", toStd(b.id)},
                {"schoolId", toStd(b.schoolId)},
                {"title", toStd(b.title)},
                {"accessionNumber", toStd(b.accessionNumber)},
                {"isbn", textOrNull(b.isbn)},
                {"category", toStd(b.category)},
                {"author", toStd(b.author)},
                {"publisher", textOrNull(b.publisher)},
                {"edition", textOrNull(b.edition)},
                {"language", toStd(b.language)},
                {"rackNumber", textOrNull(b.rackNumber)},
                {"shelfNumber", textOrNull(b.shelfNumber)},
                {"purchaseDate", libraryTimeJson(b.purchaseDate)},
                {"price", b.price.rupees()},
                {"quantity", b.quantity},
                {"availableCopies", b.availableCopies},
                {"status", toStd(b.status)},
                {"createdAt", libraryTimeJson(b.createdAt)},
                {"updatedAt", libraryTimeJson(b.updatedAt)}};
}

FailureOr<BookTransaction> bookTransactionFromJson(const Json& json) {
    JsonFieldReader r(json, FieldReadMode::strict);
    BookTransaction t;
    t.id = r.requiredText("id");
    t.schoolId = r.requiredText("schoolId");
    t.bookId = r.requiredText("bookId");
    t.bookTitle = r.requiredText("bookTitle");
    t.memberId = r.requiredText("memberId");
    t.memberType = r.requiredText("memberType");
    t.issueDate = r.requiredPreciseTime("issueDate");
    t.dueDate = r.requiredPreciseTime("dueDate");
    t.returnDate = r.optionalPreciseTime("returnDate");
    t.issuedBy = r.requiredText("issuedBy");
    t.remarks = r.optionalText("remarks");
    t.status = r.requiredText("status");
    t.lateDays = r.requiredInteger("lateDays", RealNumbers::cutToWhole);
    t.fineAmount = libraryAmount(r, "fineAmount");
    t.fineStatus = r.requiredText("fineStatus");
    t.damageRemarks = r.optionalText("damageRemarks");
    t.createdAt = r.requiredPreciseTime("createdAt");
    t.updatedAt = r.requiredPreciseTime("updatedAt");
    return r.result(std::move(t), serverWrongFieldFailure);
}

Json bookTransactionToJson(const BookTransaction& t) {
    return Json{{"id", toStd(t.id)},
                {"schoolId", toStd(t.schoolId)},
                {"bookId", toStd(t.bookId)},
                {"bookTitle", toStd(t.bookTitle)},
                {"memberId", toStd(t.memberId)},
                {"memberType", toStd(t.memberType)},
                {"issueDate", libraryTimeJson(t.issueDate)},
                {"dueDate", libraryTimeJson(t.dueDate)},
                {"returnDate", libraryTimeJson(t.returnDate)},
                {"issuedBy", toStd(t.issuedBy)},
                {"remarks", textOrNull(t.remarks)},
                {"status", toStd(t.status)},
                {"lateDays", t.lateDays},
                {"fineAmount", t.fineAmount.rupees()},
                {"fineStatus", toStd(t.fineStatus)},
                {"damageRemarks", textOrNull(t.damageRemarks)},
                {"createdAt", libraryTimeJson(t.createdAt)},
                {"updatedAt", libraryTimeJson(t.updatedAt)}};
}

FailureOr<Book> bookFromDocument(const DocumentSnapshot& document) {
    return bookFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), {}));
}

FailureOr<BookTransaction> bookTransactionFromDocument(const DocumentSnapshot& document) {
    return bookTransactionFromJson(EntityJsonCodec::recordForm(document.id(), document.data(), {}));
}

DocumentMap bookToDocument(const Book& book) {
    return documentMapFromJson(bookToJson(book));
}

DocumentMap bookTransactionToDocument(const BookTransaction& loan) {
    return documentMapFromJson(bookTransactionToJson(loan));
}

} // namespace morvik
