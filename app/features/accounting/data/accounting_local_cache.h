#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/offline/store/local_entity_type.h"
#include "app/features/accounting/domain/ledger_records.h"

#include <optional>
#include <vector>

namespace morvik {

class Clock;
class LocalDatabase;
class SyncQueueStore;

// The ledger's copy in the local store: one row per account (table finAccount) and per voucher (table
// finJournal), each holding its record as "payload"; a row written dirty is also queued for upload
// when a queue is given.
class AccountingLocalCache {
public:
    static inline const QString accountEntity = QStringLiteral("fin_account");
    static inline const QString journalEntity = QStringLiteral("fin_journal");

    AccountingLocalCache(LocalDatabase& db, SyncQueueStore* queue, const Clock& clock);

    FailureOr<void> putAccount(const Account& account, bool dirty = false);
    FailureOr<void> putJournal(const JournalEntry& entry, bool dirty = false);
    // Clean rows of records read from the cloud, in one write; rows holding a local change are kept.
    FailureOr<void> putCleanAccounts(const std::vector<Account>& accounts);
    FailureOr<void> putCleanJournals(const std::vector<JournalEntry>& entries);

    // The school's live rows, most recently written first.
    std::vector<Account> listAccounts(const QString& schoolId) const;
    std::vector<JournalEntry> listJournals(const QString& schoolId) const;
    // Only the rows whose change has not reached the cloud.
    std::vector<Account> dirtyAccounts(const QString& schoolId) const;
    std::vector<JournalEntry> dirtyJournals(const QString& schoolId) const;
    std::optional<JournalEntry> journal(const QString& id) const;

private:
    Json row(const QString& id, const QString& schoolId, const QString& name, const Json& payload, bool dirty) const;
    bool isDirty(LocalEntityType table, const QString& id) const;

    LocalDatabase& db_;
    SyncQueueStore* queue_;
    const Clock& clock_;
};

} // namespace morvik
