#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/accounting/data/accounting_local_cache.h"
#include "app/features/accounting/domain/accounting_engine.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class AuditLogger;
class Clock;
class LocalDatabase;
class SyncQueueStore;

// What a repository works with beside the document database. Without `currentUser` it writes as the
// system (the posting service): no permission is checked and no one is recorded.
struct AccountingRepositoryOptions {
    LocalDatabase* localDb = nullptr;
    SyncQueueStore* queue = nullptr;
    std::shared_ptr<AuditLogger> audit;
    std::function<std::optional<AppUser>()> currentUser;
    std::function<std::optional<QString>()> schoolInEffect;
    const Clock* clock = nullptr;
    std::function<QString()> newId;
};

// A voucher to post.
struct JournalPosting {
    QString schoolId;
    QDateTime date;
    QString narration;
    std::vector<JournalLine> lines;
    QString sourceModule = JournalEntry::manualModule;
    std::optional<QString> sourceId = std::nullopt;
};

// The one reader and writer of the general ledger: accounts in fin_accounts and vouchers in
// fin_journal_entries, with a local copy (when a local store is given) that keeps every record whose
// cloud write failed, dirty and queued for upload.
class AccountingRepository {
public:
    // The most documents one listing query asks for; a listing pages on until it has all.
    static constexpr qint64 listPageSize = 500;

    explicit AccountingRepository(DocumentDatabase database, AccountingRepositoryOptions options = {});

    // Neither listing fails: without the cloud they give the local copy (or nothing).
    FailureOr<std::vector<Account>> listAccounts(const QString& schoolId) const;
    FailureOr<std::vector<JournalEntry>> listJournals(const QString& schoolId) const;
    // The school's accounts, seeding the standard chart when it has none.
    FailureOr<std::vector<Account>> ensureDefaultChart(const QString& schoolId);
    FailureOr<Account> saveAccount(const Account& account);
    // The posted voucher, or the one already posted for the same school, module and source.
    FailureOr<JournalEntry> postJournal(const JournalPosting& posting);
    FailureOr<JournalEntry> postFeeCollection(const QString& schoolId, const QString& paymentId, Money amount,
                                              const QString& paymentMode, const QString& narration);
    FailureOr<JournalEntry> postPayrollRun(const QString& schoolId, const QString& runId, int month, int year,
                                           Money amount);

    FailureOr<std::vector<TrialBalanceRow>> trialBalance(const QString& schoolId) const;
    FailureOr<IncomeStatement> incomeStatement(const QString& schoolId) const;
    FailureOr<BalanceSheet> balanceSheet(const QString& schoolId) const;
    FailureOr<std::vector<LedgerMovement>> ledger(const QString& schoolId, const QString& accountCode) const;
    FailureOr<std::vector<JournalEntry>> cashBook(const QString& schoolId) const;
    FailureOr<std::vector<JournalEntry>> bankBook(const QString& schoolId) const;

    // Whether a payment mode puts the money in the cash box ("cash" in any case within it, or "csh").
    static bool isCashMode(const QString& paymentMode);

    bool hasLocalCopy() const { return cache_.has_value(); }
    const AccountingEngine& engine() const { return engine_; }

private:
    FailureOr<std::vector<Account>> seedIfEmpty(const QString& schoolId);
    // Writes the voucher under an id of its event, once: an earlier voucher of the event is returned.
    FailureOr<JournalEntry> postOncePerEvent(JournalEntry entry);
    FailureOr<JournalEntry> keepAfterFailedWrite(const JournalEntry& entry, const Failure& failure);
    std::optional<JournalEntry> earlierPosting(const JournalPosting& posting) const;
    FailureOr<void> requireUserPermission(AppPermission permission) const;
    std::optional<AccountingActor> actor() const;
    void log(const QString& action, const QString& details) const;
    std::vector<JournalEntry> cloudJournals(const QString& schoolId, bool& answered) const;
    QSet<QString> bookCodes(const std::vector<Account>& accounts, bool bank) const;

    CollectionReference accounts() const;
    CollectionReference journals() const;

    DocumentDatabase database_;
    AccountingRepositoryOptions options_;
    const Clock& clock_;
    // Listings refresh it, so reads write it too.
    mutable std::optional<AccountingLocalCache> cache_;
    AccountingEngine engine_;
};

// The document forms of the ledger's records.
DocumentMap accountDocument(const Account& account);
DocumentMap journalDocument(const JournalEntry& entry);
Account accountFromDocument(const DocumentSnapshot& snapshot);
JournalEntry journalFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);

} // namespace morvik
