#pragma once

#include "app/core/registers/cloud_register.h"
#include "app/core/session/register_access.h"
#include "app/features/library/domain/library_records.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The library's catalogue (`library_books`) and loans (`library_transactions`) as registers for whoever
// `access` names. Each record names its school in `schoolId`; lists take the school the caller names, a
// by-id operation reaches only the records of the school in effect (every school's without one: another
// school's record is "Book not found" / "Transaction not found"), and who may write is left to the access
// rules.
CloudRegister<Book> libraryBooks(const DocumentDatabase& database, RegisterAccessSources access);
CloudRegister<BookTransaction> libraryLoans(const DocumentDatabase& database, RegisterAccessSources access);
// The renewals of loans (`library_renewals`), each naming its loan's school; the workflow writes them
// with the renewed loan.
CloudRegisterDocuments libraryRenewals(const DocumentDatabase& database);

} // namespace morvik
