/*
 * Ties the library's collections to registers: each function hands its register the access rules
 * scoped to the caller and, for books and loans, the two converters and the member that holds a
 * record's school. The failure given to the rules is the one reported when a record is missing or
 * out of reach.
 */
#include "app/features/library/data/library_registers.h"

#include "app/features/library/data/library_collections.h"
#include "app/features/library/data/library_record_json.h"

namespace morvik {

CloudRegister<Book> libraryBooks(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<Book>(database, std::move(access),
                               {.rules = callerScopedRegisterRules(collections::libraryBooks,
                                                                   NotFoundFailure(QStringLiteral("Book not found"))),
                                .fromDocument = bookFromDocument,
                                .toDocument = bookToDocument,
                                .schoolOfRecord = &Book::schoolId});
}

CloudRegister<BookTransaction> libraryLoans(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<BookTransaction>(
        database, std::move(access),
        {.rules = callerScopedRegisterRules(collections::libraryTransactions,
                                            NotFoundFailure(QStringLiteral("Transaction not found"))),
         .fromDocument = bookTransactionFromDocument,
         .toDocument = bookTransactionToDocument,
         .schoolOfRecord = &BookTransaction::schoolId});
}

CloudRegisterDocuments libraryRenewals(const DocumentDatabase& database) {
    // Plain documents with no record type, and no sources of access, so callers name the loan's
    // school in their own query.
    return CloudRegisterDocuments(database, {}, callerScopedRegisterRules(collections::libraryRenewals, Failure()));
}

} // namespace morvik
