#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/utils/json.h"
#include "app/features/library/domain/library_records.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The JSON forms of books and loans, exactly as their documents hold them: every field under its name
// in declaration order, an optional one without a value as null, date-times as local ISO-8601 text
// (microseconds only when not zero), amounts as rupees. Reading is strict: a required key missing or
// null, a value of another type, date text that does not parse or a stored timestamp fail the whole
// record; a real is cut to its whole part where a count is asked for.
FailureOr<Book> bookFromJson(const Json& json);
Json bookToJson(const Book& book);
FailureOr<BookTransaction> bookTransactionFromJson(const Json& json);
Json bookTransactionToJson(const BookTransaction& loan);

// A stored document, its own id taking the place of any stored "id".
FailureOr<Book> bookFromDocument(const DocumentSnapshot& document);
FailureOr<BookTransaction> bookTransactionFromDocument(const DocumentSnapshot& document);
DocumentMap bookToDocument(const Book& book);
DocumentMap bookTransactionToDocument(const BookTransaction& loan);

} // namespace morvik
