#pragma once

#include "app/core/registers/collection_spec.h"

#include <QtCore/QString>

namespace morvik {

// The names of the collections this feature owns, as its repositories and the other layers spell them.
namespace collections {
inline const QString accountingTransactions = QStringLiteral("accounting_transactions");
inline const QString finAccounts = QStringLiteral("fin_accounts");
inline const QString finJournalEntries = QStringLiteral("fin_journal_entries");
} // namespace collections

// The ledger's accounts and journal entries and the single-entry income and expense book.
CollectionSpecs accountingCollections();

} // namespace morvik
