#include "app/features/library/data/library_registers.h"
#include "app/features/library/data/library_collections.h"

#include "app/features/library/data/library_record_json.h"
#include "morvik/platform/collection_names.h"

namespace morvik {

namespace {

CloudRegisterRules libraryRegisterRules(const QString& collection, Failure notFound) {
    CloudRegisterRules rules;
    rules.collection = collection;
    rules.notFound = std::move(notFound);
    rules.checksWriters = false;
    rules.listScope = ListScope::queryFilters;
    rules.schoolOnCreate = SchoolOnCreate::fromRecordOfSchoolInEffect;
    rules.archivable = false;
    rules.stampsTimes = false;
    return rules;
}

} // namespace

CloudRegister<Book> libraryBooks(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<Book>(
        database, std::move(access),
        {.rules = libraryRegisterRules(collections::libraryBooks, NotFoundFailure(QStringLiteral("Book not found"))),
         .fromDocument = bookFromDocument,
         .toDocument = bookToDocument,
         .schoolOfRecord = &Book::schoolId});
}

CloudRegister<BookTransaction> libraryLoans(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<BookTransaction>(
        database, std::move(access),
        {.rules = libraryRegisterRules(collections::libraryTransactions,
                                       NotFoundFailure(QStringLiteral("Transaction not found"))),
         .fromDocument = bookTransactionFromDocument,
         .toDocument = bookTransactionToDocument,
         .schoolOfRecord = &BookTransaction::schoolId});
}

CloudRegisterDocuments libraryRenewals(const DocumentDatabase& database) {
    return CloudRegisterDocuments(database, {}, libraryRegisterRules(collections::libraryRenewals, Failure()));
}

} // namespace morvik
