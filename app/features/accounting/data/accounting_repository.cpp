#include "app/features/accounting/data/accounting_repository.h"

#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/number_text.h"
#include "app/core/utils/uuid.h"
#include "morvik/platform/clock.h"
#include "morvik/platform/collection_names.h"

#include <QtCore/QHash>

#include <algorithm>

namespace morvik {

namespace {

const QString schoolIdField = QStringLiteral("schoolId");
const QString auditModule = QStringLiteral("accounting");

// Every document of the school, page by page in document-id order.
PlatformResult<std::vector<DocumentSnapshot>> allOfSchool(const CollectionReference& collection,
                                                          const QString& schoolId) {
    const Query base =
        collection.whereEqualTo(schoolIdField, schoolId).orderByDocumentId().limit(AccountingRepository::listPageSize);
    std::vector<DocumentSnapshot> documents;
    Query page = base;
    for (;;) {
        auto snapshot = page.get();
        if (!snapshot) return snapshot.error();
        documents.insert(documents.end(), snapshot->begin(), snapshot->end());
        if (snapshot->size() < AccountingRepository::listPageSize) break;
        page = base.startAfter(snapshot->documents().back());
    }
    return documents;
}

// The modules whose vouchers a user makes on the ledger's own screens.
bool isUserModule(const QString& module) {
    return module == JournalEntry::manualModule || module == QLatin1String("expense") ||
           module == QLatin1String("income");
}

template <class Record> void replaceById(std::vector<Record>& records, const std::vector<Record>& changes) {
    for (const Record& change : changes) {
        const auto found =
            std::find_if(records.begin(), records.end(), [&](const Record& record) { return record.id == change.id; });
        if (found == records.end())
            records.push_back(change);
        else
            *found = change;
    }
}

void sortByCode(std::vector<Account>& accounts) {
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const Account& a, const Account& b) { return a.code < b.code; });
}

void sortNewestFirst(std::vector<JournalEntry>& entries) {
    entries = AccountingEngine::inDateOrder(std::move(entries));
    std::reverse(entries.begin(), entries.end());
}

} // namespace

DocumentMap accountDocument(const Account& account) {
    DocumentMap document = documentMapFromJson(account.toJson());
    document.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    return document;
}

DocumentMap journalDocument(const JournalEntry& entry) {
    DocumentMap document = documentMapFromJson(entry.toJson());
    document.set(QStringLiteral("date"), Timestamp::fromDateTime(entry.date));
    document.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    return document;
}

Account accountFromDocument(const DocumentSnapshot& snapshot) {
    return Account::fromJson(EntityJsonCodec::recordForm(snapshot.id(), snapshot.data()));
}

JournalEntry journalFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    return JournalEntry::fromJson(EntityJsonCodec::recordForm(snapshot.id(), snapshot.data()), clock);
}

AccountingRepository::AccountingRepository(DocumentDatabase database, AccountingRepositoryOptions options)
    : database_(std::move(database)), options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : Clock::system()) {
    if (!options_.newId) options_.newId = newUuidV4;
    if (options_.localDb) cache_.emplace(*options_.localDb, options_.queue, clock_);
}

CollectionReference AccountingRepository::accounts() const {
    return database_.collection(collections::finAccounts);
}

CollectionReference AccountingRepository::journals() const {
    return database_.collection(collections::finJournalEntries);
}

FailureOr<void> AccountingRepository::requireUserPermission(AppPermission permission) const {
    if (!options_.currentUser) return {};
    return requirePermission(options_.currentUser(), permission);
}

std::optional<AccountingActor> AccountingRepository::actor() const {
    if (!options_.currentUser) return std::nullopt;
    const std::optional<AppUser> user = options_.currentUser();
    if (!user) return std::nullopt;
    std::optional<QString> school = options_.schoolInEffect ? options_.schoolInEffect() : std::nullopt;
    if (!school) school = user->schoolId;
    return AccountingActor{user->uid, userRoleName(user->role), school.value_or(QString())};
}

void AccountingRepository::log(const QString& action, const QString& details) const {
    if (!options_.audit) return;
    const std::optional<AccountingActor> who = actor();
    if (!who) return;
    // The trail never decides the outcome of the change it records.
    (void)options_.audit->log(action, details, auditModule, who->role, who->schoolId, who->userId);
}

FailureOr<std::vector<Account>> AccountingRepository::listAccounts(const QString& schoolId) const {
    auto documents = allOfSchool(accounts(), schoolId);
    if (!documents) return cache_ ? cache_->listAccounts(schoolId) : std::vector<Account>();
    std::vector<Account> listed;
    listed.reserve(documents->size());
    for (const DocumentSnapshot& document : *documents)
        listed.push_back(accountFromDocument(document));
    if (!cache_) {
        sortByCode(listed);
        return listed;
    }
    if (listed.empty()) return cache_->listAccounts(schoolId);
    (void)cache_->putCleanAccounts(listed);
    replaceById(listed, cache_->dirtyAccounts(schoolId));
    sortByCode(listed);
    return listed;
}

std::vector<JournalEntry> AccountingRepository::cloudJournals(const QString& schoolId, bool& answered) const {
    auto documents = allOfSchool(journals(), schoolId);
    answered = documents.hasValue();
    std::vector<JournalEntry> listed;
    if (!documents) return listed;
    listed.reserve(documents->size());
    for (const DocumentSnapshot& document : *documents)
        listed.push_back(journalFromDocument(document, clock_));
    return listed;
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::listJournals(const QString& schoolId) const {
    bool answered = false;
    std::vector<JournalEntry> listed = cloudJournals(schoolId, answered);
    if (!answered || (listed.empty() && cache_))
        return cache_ ? cache_->listJournals(schoolId) : std::vector<JournalEntry>();
    if (cache_) {
        (void)cache_->putCleanJournals(listed);
        // A voucher that has not reached the cloud yet is in the books all the same.
        QSet<QString> cloudIds;
        for (const JournalEntry& entry : listed)
            cloudIds.insert(entry.id);
        for (JournalEntry& entry : cache_->dirtyJournals(schoolId))
            if (!cloudIds.contains(entry.id)) listed.push_back(std::move(entry));
    }
    sortNewestFirst(listed);
    return listed;
}

FailureOr<std::vector<Account>> AccountingRepository::ensureDefaultChart(const QString& schoolId) {
    if (auto allowed = requireUserPermission(AppPermission::accountingView); !allowed) return allowed.failure();
    return seedIfEmpty(schoolId);
}

FailureOr<std::vector<Account>> AccountingRepository::seedIfEmpty(const QString& schoolId) {
    auto listed = listAccounts(schoolId);
    if (listed && !listed->empty()) return listed;
    const std::vector<Account> seeded = StandardChartOfAccounts::seed(schoolId);
    WriteBatch batch = database_.batch();
    for (const Account& account : seeded)
        batch.set(accounts().doc(account.id), accountDocument(account));
    auto committed = batch.commit();
    if (!committed) {
        if (!cache_) return failureOf(committed.error());
        for (const Account& account : seeded)
            if (auto kept = cache_->putAccount(account, true); !kept) return kept.failure();
        return seeded;
    }
    if (cache_) (void)cache_->putCleanAccounts(seeded);
    log(QStringLiteral("accounting.coa.seed"), QStringLiteral("Seeded %1 accounts").arg(seeded.size()));
    return seeded;
}

FailureOr<Account> AccountingRepository::saveAccount(const Account& account) {
    if (auto allowed = requireUserPermission(AppPermission::accountingManage); !allowed) return allowed.failure();
    if (account.code.trimmed().isEmpty()) return ServerFailure(QStringLiteral("Code required"));
    if (account.name.trimmed().isEmpty()) return ServerFailure(QStringLiteral("Name required"));
    Account normalised = account;
    normalised.code = account.code.trimmed();
    normalised.name = account.name.trimmed();
    if (normalised.id.isEmpty()) normalised.id = normalised.schoolId + u'_' + normalised.code;
    auto written = accounts().doc(normalised.id).set(accountDocument(normalised), SetOptions::merged());
    if (!written) {
        if (!cache_) return failureOf(written.error());
        if (auto kept = cache_->putAccount(normalised, true); !kept) return kept.failure();
        return normalised;
    }
    if (cache_) (void)cache_->putAccount(normalised, false);
    log(QStringLiteral("accounting.account.save"), normalised.code + u' ' + normalised.name);
    return normalised;
}

std::optional<JournalEntry> AccountingRepository::earlierPosting(const JournalPosting& posting) const {
    auto found = journals()
                     .whereEqualTo(schoolIdField, posting.schoolId)
                     .whereEqualTo(QStringLiteral("sourceModule"), posting.sourceModule)
                     .whereEqualTo(QStringLiteral("sourceId"), *posting.sourceId)
                     .limit(1)
                     .get();
    if (!found || found->isEmpty()) return std::nullopt;
    return journalFromDocument(found->documents().front(), clock_);
}

FailureOr<JournalEntry> AccountingRepository::postJournal(const JournalPosting& posting) {
    if (isUserModule(posting.sourceModule))
        if (auto allowed = requireUserPermission(AppPermission::accountingManage); !allowed) return allowed.failure();
    if (auto problem = engine_.validateJournal(posting.lines)) return ServerFailure(*problem);
    const bool oncePerEvent = posting.sourceId && !isUserModule(posting.sourceModule);
    if (posting.sourceId && !oncePerEvent && posting.sourceModule != JournalEntry::manualModule)
        if (auto earlier = earlierPosting(posting)) return *earlier;

    JournalEntry entry;
    entry.id =
        oncePerEvent ? nameBasedUuid({posting.schoolId, posting.sourceModule, *posting.sourceId}) : options_.newId();
    entry.schoolId = posting.schoolId;
    entry.entryNo = voucherNumber(posting.date, entry.id);
    entry.date = posting.date;
    entry.narration = posting.narration;
    entry.lines = posting.lines;
    entry.sourceModule = posting.sourceModule;
    entry.sourceId = posting.sourceId;
    entry.status = JournalEntry::postedStatus;
    if (const auto who = actor()) entry.createdBy = who->userId;
    entry.createdAt = clock_.now();
    if (oncePerEvent) return postOncePerEvent(std::move(entry));

    auto written = journals().doc(entry.id).set(journalDocument(entry));
    if (!written) return keepAfterFailedWrite(entry, failureOf(written.error()));
    if (cache_) (void)cache_->putJournal(entry, false);
    log(QStringLiteral("accounting.journal.post"),
        QStringLiteral("%1 %2 %3").arg(entry.entryNo, numberText(entry.totalDebit().rupees()), entry.sourceModule));
    return entry;
}

FailureOr<JournalEntry> AccountingRepository::postOncePerEvent(JournalEntry entry) {
    // Kept locally already (posted here, or waiting for upload): that is the event's voucher.
    if (cache_)
        if (auto kept = cache_->journal(entry.id)) return *kept;
    const DocumentReference document = journals().doc(entry.id);
    std::optional<JournalEntry> earlier;
    auto written = database_.runTransaction([&](Transaction& transaction) -> PlatformResult<void> {
        earlier.reset();
        auto stored = transaction.get(document);
        if (!stored) return stored.error();
        if (stored->exists()) {
            earlier = journalFromDocument(*stored, clock_);
            return {};
        }
        transaction.set(document, journalDocument(entry));
        return {};
    });
    if (!written) return keepAfterFailedWrite(entry, failureOf(written.error()));
    if (earlier) return *earlier;
    if (cache_) (void)cache_->putJournal(entry, false);
    log(QStringLiteral("accounting.journal.post"),
        QStringLiteral("%1 %2 %3").arg(entry.entryNo, numberText(entry.totalDebit().rupees()), entry.sourceModule));
    return entry;
}

FailureOr<JournalEntry> AccountingRepository::keepAfterFailedWrite(const JournalEntry& entry, const Failure& failure) {
    // Without a local copy the voucher would be stored nowhere: say so rather than report it posted.
    if (!cache_) return failure;
    if (auto kept = cache_->putJournal(entry, true); !kept) return kept.failure();
    return entry;
}

bool AccountingRepository::isCashMode(const QString& paymentMode) {
    const QString lower = paymentMode.toLower();
    return lower.contains(QLatin1String("cash")) || lower == QLatin1String("csh");
}

FailureOr<JournalEntry> AccountingRepository::postFeeCollection(const QString& schoolId, const QString& paymentId,
                                                                Money amount, const QString& paymentMode,
                                                                const QString& narration) {
    if (!amount.isPositive()) return ServerFailure(QStringLiteral("Invalid fee amount"));
    (void)seedIfEmpty(schoolId);
    return postJournal(JournalPosting{schoolId, clock_.now(), narration,
                                      engine_.feeReceiptLines(narration, !isCashMode(paymentMode), amount),
                                      QStringLiteral("fees"), paymentId});
}

FailureOr<JournalEntry> AccountingRepository::postPayrollRun(const QString& schoolId, const QString& runId, int month,
                                                             int year, Money amount) {
    if (!amount.isPositive()) return ServerFailure(QStringLiteral("Nothing to post for payroll"));
    (void)seedIfEmpty(schoolId);
    const QString period = QStringLiteral("%1/%2").arg(month).arg(year);
    const QDateTime date(QDate(year, month, 28), QTime(0, 0), Qt::LocalTime);
    return postJournal(
        JournalPosting{schoolId, date, QStringLiteral("Payroll ") + period,
                       engine_.payrollLines(QStringLiteral("Payroll %1 run %2").arg(period, runId), amount),
                       QStringLiteral("payroll"), runId});
}

FailureOr<std::vector<TrialBalanceRow>> AccountingRepository::trialBalance(const QString& schoolId) const {
    return engine_.trialBalance(listAccounts(schoolId).value(), listJournals(schoolId).value());
}

FailureOr<IncomeStatement> AccountingRepository::incomeStatement(const QString& schoolId) const {
    return engine_.incomeStatement(listAccounts(schoolId).value(), listJournals(schoolId).value());
}

FailureOr<BalanceSheet> AccountingRepository::balanceSheet(const QString& schoolId) const {
    return engine_.balanceSheet(listAccounts(schoolId).value(), listJournals(schoolId).value());
}

FailureOr<std::vector<LedgerMovement>> AccountingRepository::ledger(const QString& schoolId,
                                                                    const QString& accountCode) const {
    const std::vector<Account> chart = listAccounts(schoolId).value();
    const auto account = std::find_if(chart.begin(), chart.end(),
                                      [&](const Account& candidate) { return candidate.code == accountCode; });
    if (account == chart.end()) return ServerFailure(QStringLiteral("Account not found"));
    return engine_.ledger(*account, listJournals(schoolId).value());
}

QSet<QString> AccountingRepository::bookCodes(const std::vector<Account>& chart, bool bank) const {
    QSet<QString> codes;
    for (const Account& account : chart)
        if (bank ? account.isBank : account.isCash) codes.insert(account.code);
    if (codes.isEmpty()) codes.insert(bank ? QStringLiteral("1010") : QStringLiteral("1000"));
    return codes;
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::cashBook(const QString& schoolId) const {
    return engine_.bookEntries(bookCodes(listAccounts(schoolId).value(), false), listJournals(schoolId).value());
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::bankBook(const QString& schoolId) const {
    return engine_.bookEntries(bookCodes(listAccounts(schoolId).value(), true), listJournals(schoolId).value());
}

} // namespace morvik
