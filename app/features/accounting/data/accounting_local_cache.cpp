/*
 * Stores accounts and vouchers as JSON rows in the local database and tracks which of them hold
 * unsent changes. putAccount and putJournal write one row and, if it is dirty, queue its payload
 * for upload. The putClean methods store what came from the cloud but pass over dirty rows, and
 * the list methods turn rows back into records. The dirty flag inside the row ties these together:
 * it is set on writing, respected by the clean writes and used as the filter for dirtyAccounts and
 * dirtyJournals.
 */
#include "app/features/accounting/data/accounting_local_cache.h"

#include "app/core/offline/queue/sync_queue_operation.h"
#include "app/core/offline/queue/sync_queue_store.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {

namespace {

// A row with no flag, or with one that isn't a boolean, counts as clean. The type check comes
// before get, which would throw on a value of another type.
bool rowIsDirty(const Json& row) {
    const auto dirty = row.find("dirty");
    return dirty != row.end() && dirty->is_boolean() && dirty->get<bool>();
}

} // namespace

AccountingLocalCache::AccountingLocalCache(LocalDatabase& db, SyncQueueStore* queue, const Clock& clock)
    : db_(db), queue_(queue), clock_(clock) {}

// Builds the columns both tables share. The name column holds an account's name or a voucher's
// number, and the full record sits under payload.
Json AccountingLocalCache::row(const QString& id, const QString& schoolId, const QString& name, const Json& payload,
                               bool dirty) const {
    Json row = Json::object();
    row["id"] = toStd(id);
    row["schoolId"] = toStd(schoolId);
    row["name"] = toStd(name);
    // This is the time of the local write, not a time taken from the record.
    row["updatedAt"] = toStd(isoDateTimeText(clock_.now()));
    row["dirty"] = dirty;
    // Derived from the same argument as dirty, so the two can't disagree; the code here reads back
    // only dirty.
    row["syncStatus"] = dirty ? "pending" : "synced";
    row["version"] = 1;
    row["payload"] = payload;
    return row;
}

FailureOr<void> AccountingLocalCache::putAccount(const Account& account, bool dirty) {
    // The same JSON goes into the row and the queue, so what is uploaded is what was stored.
    const Json payload = account.toJson();
    Json accountRow = row(account.id, account.schoolId, account.name, payload, dirty);
    accountRow["code"] = toStd(account.code);
    // The row is written before the change is queued, so a failed write queues nothing. If queuing
    // fails, the failure is returned but the row is already stored as dirty, and dirtyAccounts
    // still finds it.
    if (auto put = db_.put(LocalEntityType::finAccount, accountRow); !put) return put;
    if (dirty && queue_)
        if (auto queued = queue_->enqueue(account.id, accountEntity, SyncQueueOperation::upsert, payload,
                                          SyncQueuePriority::last, account.schoolId);
            !queued)
            return queued.failure();
    return {};
}

FailureOr<void> AccountingLocalCache::putJournal(const JournalEntry& entry, bool dirty) {
    const Json payload = entry.toJson();
    if (auto put = db_.put(LocalEntityType::finJournal, row(entry.id, entry.schoolId, entry.entryNo, payload, dirty));
        !put)
        return put;
    // Without a queue the voucher is only marked dirty in its row.
    if (dirty && queue_)
        if (auto queued = queue_->enqueue(entry.id, journalEntity, SyncQueueOperation::upsert, payload,
                                          SyncQueuePriority::change, entry.schoolId);
            !queued)
            return queued.failure();
    return {};
}

// An id with no row is not dirty, so records new to this store pass the check in the putClean
// methods.
bool AccountingLocalCache::isDirty(LocalEntityType table, const QString& id) const {
    const std::optional<Json> stored = db_.getById(table, id);
    return stored && rowIsDirty(*stored);
}

// Checks each account against the store, then writes the rest together: of three accounts where
// one has a local change, two rows are written.
FailureOr<void> AccountingLocalCache::putCleanAccounts(const std::vector<Account>& accounts) {
    std::vector<Json> rows;
    for (const Account& account : accounts) {
        // Overwriting this row would replace the unsent change with the cloud's copy and clear its
        // flag, so dirtyAccounts would no longer report it.
        if (isDirty(LocalEntityType::finAccount, account.id)) continue;
        Json accountRow = row(account.id, account.schoolId, account.name, account.toJson(), false);
        accountRow["code"] = toStd(account.code);
        rows.push_back(std::move(accountRow));
    }
    // With no accounts given, or all of them dirty, this succeeds without a write.
    if (rows.empty()) return {};
    return db_.putAll(LocalEntityType::finAccount, rows);
}

FailureOr<void> AccountingLocalCache::putCleanJournals(const std::vector<JournalEntry>& entries) {
    std::vector<Json> rows;
    for (const JournalEntry& entry : entries)
        if (!isDirty(LocalEntityType::finJournal, entry.id))
            rows.push_back(row(entry.id, entry.schoolId, entry.entryNo, entry.toJson(), false));
    if (rows.empty()) return {};
    return db_.putAll(LocalEntityType::finJournal, rows);
}

std::vector<Account> AccountingLocalCache::listAccounts(const QString& schoolId) const {
    std::vector<Account> accounts;
    // fromJson works on the record's own map, so domainMap first turns the stored row, with its
    // extra columns, into that form.
    for (const Json& stored : db_.getAll(LocalEntityType::finAccount, schoolId))
        accounts.push_back(Account::fromJson(EntityJsonCodec::domainMap(stored)));
    return accounts;
}

std::vector<JournalEntry> AccountingLocalCache::listJournals(const QString& schoolId) const {
    std::vector<JournalEntry> entries;
    for (const Json& stored : db_.getAll(LocalEntityType::finJournal, schoolId))
        entries.push_back(JournalEntry::fromJson(EntityJsonCodec::domainMap(stored), clock_));
    return entries;
}

// Reads all of the school's rows and filters them here, so the cost grows with the whole chart and
// not with the number of changes.
std::vector<Account> AccountingLocalCache::dirtyAccounts(const QString& schoolId) const {
    std::vector<Account> accounts;
    for (const Json& stored : db_.getAll(LocalEntityType::finAccount, schoolId))
        if (rowIsDirty(stored)) accounts.push_back(Account::fromJson(EntityJsonCodec::domainMap(stored)));
    return accounts;
}

std::vector<JournalEntry> AccountingLocalCache::dirtyJournals(const QString& schoolId) const {
    std::vector<JournalEntry> entries;
    for (const Json& stored : db_.getAll(LocalEntityType::finJournal, schoolId))
        if (rowIsDirty(stored)) entries.push_back(JournalEntry::fromJson(EntityJsonCodec::domainMap(stored), clock_));
    return entries;
}

// Looks up by id alone, without a school; an unknown id gives an empty result.
std::optional<JournalEntry> AccountingLocalCache::journal(const QString& id) const {
    const std::optional<Json> stored = db_.getById(LocalEntityType::finJournal, id);
    if (!stored) return std::nullopt;
    return JournalEntry::fromJson(EntityJsonCodec::domainMap(*stored), clock_);
}

} // namespace morvik
