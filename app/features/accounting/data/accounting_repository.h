#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/cloud_register.h"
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

// What the statements of a school are made of: its chart and the sums of its vouchers, and the lines
// on one account when an account's ledger is asked for.
struct LedgerBooks {
    std::vector<Account> accounts;
    LedgerTotals totals;
    std::vector<AccountLine> accountLines;
};

// The one reader and writer of the general ledger: accounts in fin_accounts and vouchers in
// fin_journal_entries, with a local copy (when a local store is given) that keeps every record whose
// cloud write failed, dirty and queued for upload.
class AccountingRepository {
public:
    // The most documents one listing query asks for; a listing pages on until it has all.
    static constexpr qint64 listPageSize = 500;

    explicit AccountingRepository(DocumentDatabase database, AccountingRepositoryOptions options = {});

    // The cloud's records with the local changes that have not reached it. Without the cloud a listing
    // gives the local copy, or the failure when the local copy holds none of the school's records.
    FailureOr<std::vector<Account>> listAccounts(const QString& schoolId) const;
    FailureOr<std::vector<JournalEntry>> listJournals(const QString& schoolId) const;
    // The school's accounts, seeding the standard chart when it has none.
    FailureOr<std::vector<Account>> ensureDefaultChart(const QString& schoolId);
    // Adds an account (no id: its id is the school and code joined) or changes the stored one of its id.
    // A code another account of the school holds is refused, "Account code 1000 is already used by Cash
    // in Hand"; a new account never replaces a stored one, and a system account keeps its type and flags.
    FailureOr<Account> saveAccount(const Account& account);
    // The posted voucher, or the one already posted for the same school, module and source.
    FailureOr<JournalEntry> postJournal(const JournalPosting& posting);
    FailureOr<JournalEntry> postFeeCollection(const QString& schoolId, const QString& paymentId, Money amount,
                                              const QString& paymentMode, const QString& narration);
    FailureOr<JournalEntry> postPayrollRun(const QString& schoolId, const QString& runId, int month, int year,
                                           Money amount);
    // The voided run's voucher undone, under the source id "<run id>-void", dated as the run's.
    FailureOr<JournalEntry> postPayrollReversal(const QString& schoolId, const QString& runId, int month, int year,
                                                Money amount);

    // One read of a school's books, a page of vouchers at a time, summing the lines as it goes (the
    // lines of the account asked for are kept). A screen takes a step per turn of
    // the event loop; the statements below take them all at once. It refreshes no local copy.
    class BooksRead {
    public:
        BooksRead(const AccountingRepository& repository, QString schoolId,
                  std::optional<QString> accountCode = std::nullopt);
        // Reads the next page of vouchers; whether the read is over.
        bool step();
        // Once the read is over: the books, or why they could not be read.
        FailureOr<LedgerBooks> books() &&;

    private:
        void addPage(const std::vector<DocumentSnapshot>& page);
        // The voucher's lines on the account asked for.
        void appendAccountLines(const DocumentSnapshot& document, const DocumentList& lines);
        // The vouchers written here that have not reached the cloud yet, after the cloud's.
        void addLocalChanges();
        // The local copy in place of a cloud read that failed: the failure when it holds nothing.
        void readLocalCopy(const Failure& failure);
        void addEntry(const JournalEntry& entry);

        const AccountingRepository& repository_;
        QString schoolId_;
        std::optional<QString> accountCode_;
        FailureOr<std::vector<Account>> accounts_;
        LedgerTotals totals_;
        std::vector<AccountLine> accountLines_;
        std::vector<JournalEntry> localChanges_;
        QSet<QString> localChangesInCloud_;
        std::optional<DocumentSnapshot> last_;
        std::optional<Failure> failure_;
        bool over_ = false;
    };

    FailureOr<LedgerBooks> books(const QString& schoolId, std::optional<QString> accountCode = std::nullopt) const;
    FailureOr<std::vector<TrialBalanceRow>> trialBalance(const QString& schoolId) const;
    FailureOr<IncomeStatement> incomeStatement(const QString& schoolId) const;
    FailureOr<BalanceSheet> balanceSheet(const QString& schoolId) const;
    FailureOr<std::vector<LedgerMovement>> ledger(const QString& schoolId, const QString& accountCode) const;
    FailureOr<std::vector<JournalEntry>> cashBook(const QString& schoolId) const;
    FailureOr<std::vector<JournalEntry>> bankBook(const QString& schoolId) const;

    // Whether a payment mode puts the money in the cash box ("cash" in any case within it, or "csh").
    static bool isCashMode(const QString& paymentMode);

    // The statements of books read.
    std::vector<TrialBalanceRow> trialBalanceOf(const LedgerBooks& books) const;
    IncomeStatement incomeStatementOf(const LedgerBooks& books) const;
    BalanceSheet balanceSheetOf(const LedgerBooks& books) const;
    // The movements of the account the books were read for; "Account not found" outside the chart.
    FailureOr<std::vector<LedgerMovement>> ledgerOf(const LedgerBooks& books, const QString& accountCode) const;

    bool hasLocalCopy() const { return cache_.has_value(); }
    const AccountingEngine& engine() const { return engine_; }

private:
    FailureOr<std::vector<Account>> seedIfEmpty(const QString& schoolId);
    // Writes the voucher under an id of its event, once: an earlier voucher of the event is returned.
    FailureOr<JournalEntry> postOncePerEvent(JournalEntry entry);
    FailureOr<JournalEntry> keepAfterFailedWrite(const JournalEntry& entry, const Failure& failure);
    // Another account of the school with the account's code: asked of the cloud, else of the local copy.
    std::optional<Account> otherAccountWithCode(const Account& account) const;
    std::optional<JournalEntry> earlierPosting(const JournalPosting& posting) const;
    FailureOr<void> requireUserPermission(AppPermission permission) const;
    std::optional<AccountingActor> actor() const;
    void log(const QString& action, const QString& details) const;
    // The page of the school's vouchers after `last` (from the first without), in document-id order.
    FailureOr<QuerySnapshot> journalPage(const QString& schoolId, const std::optional<DocumentSnapshot>& last) const;
    FailureOr<std::vector<JournalEntry>> cloudJournals(const QString& schoolId) const;
    FailureOr<std::vector<JournalEntry>> book(const QString& schoolId, bool bank) const;
    QSet<QString> bookCodes(const std::vector<Account>& accounts, bool bank) const;

    DocumentDatabase database_;
    AccountingRepositoryOptions options_;
    const Clock& clock_;
    // The chart and the vouchers; by id they reach the school in effect's records only.
    CloudRegister<Account> accounts_;
    CloudRegister<JournalEntry> journals_;
    // Listings refresh it, so reads write it too.
    mutable std::optional<AccountingLocalCache> cache_;
    AccountingEngine engine_;
};

// The document forms of the ledger's records.
DocumentMap accountDocument(const Account& account);
DocumentMap journalDocument(const JournalEntry& entry);
Account accountFromDocument(const DocumentSnapshot& snapshot);
// The voucher of a stored document without a clock: a date the clock gives (missing or unreadable) is
// left invalid, for `journalFromDocument` to fill.
JournalEntry journalFromStored(const DocumentSnapshot& snapshot);
JournalEntry journalFromDocument(const DocumentSnapshot& snapshot, const Clock& clock);

} // namespace morvik
