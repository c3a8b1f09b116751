/*
 * Converts books and loans between their records, their JSON form and their database documents.
 * Reading from either source goes through one template function per record, with LibraryFields
 * hiding whether the values come from JSON or a document, so both follow the same rules. Those
 * functions read the fields in turn without stopping at an error, and the closing call to result
 * returns either the record or the first failure. Writing a document goes through the JSON form,
 * which keeps the two layouts alike.
 */
#include "app/features/library/data/library_record_json.h"

#include "app/core/utils/field_reader.h"
#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

Json libraryTimeJson(const PreciseDateTime& time) {
    return toStd(isoDateTimeText(time));
}

// An empty time is written as null, so the key is still present in the output.
Json libraryTimeJson(const std::optional<PreciseDateTime>& time) {
    return textOrNull(isoDateTimeText(time));
}

// The fields of a stored record, from its JSON form or straight from its document (which holds the same
// values, so no JSON is made on the way): the strict reader, with date-times as ISO-8601 text in both.
template <class Source> class LibraryFields {
public:
    // The map is held by reference and must outlive this object; the callers below build the
    // reader within the same expression that uses it up.
    explicit LibraryFields(const typename Source::Map& map) : map_(map), reader_(map, FieldReadMode::strict) {}

    QString text(const char* key) { return reader_.requiredText(key); }
    std::optional<QString> optionalText(const char* key) { return reader_.optionalText(key); }
    Money amount(const char* key) { return Money::fromRupees(reader_.requiredNumber(key)); }
    // A stored 2.9 is read as 2 instead of failing the record.
    qint64 count(const char* key) { return reader_.requiredInteger(key, RealNumbers::cutToWhole); }
    // A missing or null time is noted as an error and a default time is returned, so the caller
    // can go on reading; result later discards the record.
    PreciseDateTime time(const char* key) {
        const auto* found = Source::find(map_, key, searchFrom_);
        if (!found || Source::isNull(*found)) {
            wrongTime(key, found ? QStringLiteral("null") : QStringLiteral("missing"));
            return {};
        }
        return parsedTime(key, *found).value_or(PreciseDateTime());
    }
    // Only an absent or null value counts as no time. A value that is there but cannot be parsed
    // still fails the whole record.
    std::optional<PreciseDateTime> optionalTime(const char* key) {
        const auto* found = Source::find(map_, key, searchFrom_);
        if (!found || Source::isNull(*found)) return std::nullopt;
        return parsedTime(key, *found);
    }

    // The record, or the failure of the first field that could not be read.
    template <class Record> FailureOr<Record> result(Record record) const {
        // Errors are kept in two places, the reader's for plain fields and wrongTime_ for times,
        // so the flag decides which came first. In a book with a bad "purchaseDate" and a bad
        // "quantity" the date is read first and is reported; with a bad "title" as well, the title
        // is.
        if (wrongTime_ && timeCameFirst_) return serverWrongFieldFailure(*wrongTime_);
        if (reader_.wrongField()) return serverWrongFieldFailure(*reader_.wrongField());
        if (wrongTime_) return serverWrongFieldFailure(*wrongTime_);
        return record;
    }

private:
    // A value that is not text and text that does not parse are handled alike: the error names the
    // type that was found, not the text itself.
    std::optional<PreciseDateTime> parsedTime(const char* key, const typename Source::Value& value) {
        const std::optional<QString> text = Source::text(value);
        std::optional<PreciseDateTime> time = text ? parsePreciseIsoDateTime(*text) : std::nullopt;
        if (!time) wrongTime(key, Source::typeName(value));
        return time;
    }
    // Only the first wrong time is kept. Whether it came before any plain field error has to be
    // settled now, because the reader may still meet one in a later field.
    void wrongTime(const char* key, const QString& found) {
        if (wrongTime_) return;
        wrongTime_ = WrongField{QString::fromUtf8(key), FieldKind::time, found};
        timeCameFirst_ = !reader_.wrongField();
    }

    const typename Source::Map& map_;
    BasicFieldReader<Source> reader_;
    std::optional<WrongField> wrongTime_;
    bool timeCameFirst_ = false;
    qsizetype searchFrom_ = 0;
};

// The record's id is the document's when one is given, else the form's "id".
template <class Source> FailureOr<Book> libraryBookOf(LibraryFields<Source> r, const std::optional<QString>& id) {
    // The order of the reads matters when several fields are wrong, since the earliest one is the
    // failure the caller sees.
    Book b;
    // With a document id given, the stored "id" is never looked at, so a document that lacks it or
    // holds a wrong type there can still be read.
    b.id = id ? *id : r.text("id");
    b.schoolId = r.text("schoolId");
    b.title = r.text("title");
    b.accessionNumber = r.text("accessionNumber");
    b.isbn = r.optionalText("isbn");
    b.category = r.text("category");
    b.author = r.text("author");
    b.publisher = r.optionalText("publisher");
    b.edition = r.optionalText("edition");
    b.language = r.text("language");
    b.rackNumber = r.optionalText("rackNumber");
    b.shelfNumber = r.optionalText("shelfNumber");
    b.purchaseDate = r.time("purchaseDate");
    b.price = r.amount("price");
    b.quantity = r.count("quantity");
    b.availableCopies = r.count("availableCopies");
    b.status = r.text("status");
    b.createdAt = r.time("createdAt");
    b.updatedAt = r.time("updatedAt");
    return r.result(std::move(b));
}

// Works as for books, the fields being read in turn and judged at the end. Of the five times only
// "returnDate" may be absent or null; the other four are required.
template <class Source>
FailureOr<BookTransaction> libraryLoanOf(LibraryFields<Source> r, const std::optional<QString>& id) {
    BookTransaction t;
    t.id = id ? *id : r.text("id");
    t.schoolId = r.text("schoolId");
    t.bookId = r.text("bookId");
    t.bookTitle = r.text("bookTitle");
    t.memberId = r.text("memberId");
    t.memberType = r.text("memberType");
    t.issueDate = r.time("issueDate");
    t.dueDate = r.time("dueDate");
    t.returnDate = r.optionalTime("returnDate");
    t.issuedBy = r.text("issuedBy");
    t.remarks = r.optionalText("remarks");
    t.status = r.text("status");
    t.lateDays = r.count("lateDays");
    t.fineAmount = r.amount("fineAmount");
    t.fineStatus = r.text("fineStatus");
    t.damageRemarks = r.optionalText("damageRemarks");
    t.createdAt = r.time("createdAt");
    t.updatedAt = r.time("updatedAt");
    return r.result(std::move(t));
}

} // namespace

// No id is passed, so the JSON must carry its own "id" or the read fails.
FailureOr<Book> bookFromJson(const Json& json) {
    return libraryBookOf(LibraryFields<JsonFields>(json), std::nullopt);
}

// The keys must match those read by libraryBookOf. Renaming a required one on one side only would
// make newly written books unreadable, as the strict reader fails on a missing key.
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
    return libraryLoanOf(LibraryFields<JsonFields>(json), std::nullopt);
}

// The same pairing holds with libraryLoanOf. "returnDate" picks the overload for optional times
// and becomes null when the loan has none.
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

// The fields are read straight from the document's own map, with no JSON made in between, and the
// document's id becomes the book's.
FailureOr<Book> bookFromDocument(const DocumentSnapshot& document) {
    return libraryBookOf(LibraryFields<DocumentFields>(document.data()), document.id());
}

FailureOr<BookTransaction> bookTransactionFromDocument(const DocumentSnapshot& document) {
    return libraryLoanOf(LibraryFields<DocumentFields>(document.data()), document.id());
}

// The document also receives the book's "id" as a field, though bookFromDocument takes the id from
// the document itself.
DocumentMap bookToDocument(const Book& book) {
    return documentMapFromJson(bookToJson(book));
}

// Building on the JSON form means a field added to bookTransactionToJson reaches stored loans as
// well, with no second list of fields to maintain.
DocumentMap bookTransactionToDocument(const BookTransaction& loan) {
    return documentMapFromJson(bookTransactionToJson(loan));
}

} // namespace morvik
