/*
 * Stores a school's chart of accounts and its vouchers in cloud documents, with an optional local
 * copy that takes over when the cloud cannot be reached, and turns them into statements, ledgers
 * and cash or bank books. Writes go to the cloud first; if that fails they are kept locally as
 * changes still to be uploaded. Vouchers from system events get an id derived from the event, so a
 * repeat finds the first one. Statements page through the raw voucher documents and sum them as
 * they go, while the cash and bank books load whole entries.
 */
#include "app/features/accounting/data/accounting_repository.h"

#include "app/core/utils/money_text.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/utils/date_time_text.h"
#include "app/core/logging/audit_logger.h"
#include "app/core/session/require_permission.h"
#include "app/core/session/user_role.h"
#include "app/core/utils/uuid.h"
#include "morvik/platform/clock.h"
#include "app/features/accounting/data/accounting_collections.h"

#include <QtCore/QHash>

#include <algorithm>

namespace morvik {

namespace {

const QString auditModule = QStringLiteral("accounting");

FailureOr<Account> accountOfRegister(const DocumentSnapshot& document) {
    return accountFromDocument(document);
}

// The registers get copies of the two functions rather than their present answers, so user and
// school are looked up when needed.
RegisterAccessSources ledgerAccess(const AccountingRepositoryOptions& options) {
    return {options.currentUser, options.schoolInEffect};
}

CloudRegister<Account> accountChartRegister(const DocumentDatabase& database, RegisterAccessSources access) {
    return CloudRegister<Account>(database, std::move(access),
                                  {.rules = callerScopedRegisterRules(
                                       collections::finAccounts, ServerFailure(QStringLiteral("Account not found"))),
                                   .fromDocument = accountOfRegister,
                                   .schoolOfRecord = &Account::schoolId});
}

// The vouchers, read with the clock for a date the document lacks.
CloudRegister<JournalEntry> journalRegister(const DocumentDatabase& database, RegisterAccessSources access,
                                            const Clock& clock) {
    // The reader below holds the clock by reference, so the clock must outlive the register made
    // here.
    return CloudRegister<JournalEntry>(
        database, std::move(access),
        {.rules = callerScopedRegisterRules(collections::finJournalEntries,
                                            ServerFailure(QStringLiteral("Journal entry not found"))),
         .fromDocument = [&clock](const DocumentSnapshot& document) -> FailureOr<JournalEntry> {
             return journalFromDocument(document, clock);
         },
         .schoolOfRecord = &JournalEntry::schoolId});
}

// A value of another type reads like a missing one and gives the fallback. An empty stored text is
// returned as it is, not replaced.
QString ledgerTextIn(const DocumentMap& data, const QString& key, const QString& fallback = {}) {
    const DocumentValue* value = data.find(key);
    return value && value->isText() ? value->toText() : fallback;
}

// Keeps "no such field" apart from an empty text, which matters for the source id and the creator.
std::optional<QString> ledgerOptionalTextIn(const DocumentMap& data, const QString& key) {
    const DocumentValue* value = data.find(key);
    if (!value || !value->isText()) return std::nullopt;
    return value->toText();
}

// A missing or non-numeric amount counts as zero, so one odd line does not make the voucher
// unreadable.
Money ledgerAmountIn(const DocumentMap& data, const QString& key) {
    const DocumentValue* value = data.find(key);
    return value && value->isNumber() ? Money::fromRupees(value->toNumber()) : Money();
}

// A stored date as the ledger's date rule reads it, invalid where the rule takes the clock's present. A
// timestamp reads as the local time of its instant, to the millisecond.
QDateTime ledgerDateIn(const DocumentValue& value) {
    if (value.isTimestamp()) return value.toTimestamp().toDateTime();
    if (value.isText())
        if (auto parsed = parseIsoDateTime(value.toText())) return *parsed;
    return {};
}

const QString linesField = QStringLiteral("lines");
const QString statusField = QStringLiteral("status");
const QString accountCodeField = QStringLiteral("accountCode");
const QString debitField = QStringLiteral("debit");
const QString creditField = QStringLiteral("credit");

// The modules whose vouchers a user makes on the ledger's own screens.
bool isUserModule(const QString& module) {
    // Membership decides two things in postJournal: these modules need the manage permission, and
    // their vouchers get a fresh id instead of one derived from the event. A new module name has
    // to be placed with both in mind.
    return module == JournalEntry::manualModule || module == QLatin1String("expense") ||
           module == QLatin1String("income");
}

// Changed records take the place of those with the same id, and unknown ones go to the end. The
// result is no longer in order, so the caller sorts afterwards.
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

Failure accountCodeInUse(const Account& holder) {
    return ServerFailure(QStringLiteral("Account code %1 is already used by %2").arg(holder.code, holder.name));
}

// An edit of a system account changes its name and the like, never what the ledger relies on it for.
void keepSystemNature(const Account& stored, Account& edited) {
    if (!stored.isSystem) return;
    edited.type = stored.type;
    edited.isCash = stored.isCash;
    edited.isBank = stored.isBank;
    // Set again so that an edit which arrives without the flag cannot turn a system account into
    // an ordinary one.
    edited.isSystem = true;
}

void sortByCode(std::vector<Account>& accounts) {
    // Codes compare as text, not as numbers: "1010" comes before "4000", but "999" would come
    // after "1000". Accounts with equal codes keep their order.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const Account& a, const Account& b) { return a.code < b.code; });
}

void sortNewestFirst(std::vector<JournalEntry>& entries) {
    entries = AccountingEngine::inDateOrder(std::move(entries));
    std::reverse(entries.begin(), entries.end());
}

} // namespace

DocumentMap accountDocument(const Account& account) {
    // The server's time is set after the JSON conversion so that it replaces whatever update time
    // the record itself carried.
    DocumentMap document = documentMapFromJson(account.toJson());
    document.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    return document;
}

DocumentMap journalDocument(const JournalEntry& entry) {
    DocumentMap document = documentMapFromJson(entry.toJson());
    // Replaces the JSON form of the date with a real timestamp. The creation time becomes the
    // server's, so the clock value set in postJournal is not what the cloud document ends up with.
    document.set(QStringLiteral("date"), Timestamp::fromDateTime(entry.date));
    document.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    return document;
}

Account accountFromDocument(const DocumentSnapshot& snapshot) {
    return Account::fromJson(EntityJsonCodec::recordForm(snapshot.id(), snapshot.data()));
}

// Reads the voucher field by field and leaves dates it cannot read invalid, without putting
// anything in their place. journalFromDocument builds on this and fills the gaps from the clock.
JournalEntry journalFromStored(const DocumentSnapshot& snapshot) {
    const DocumentMap& data = snapshot.data();
    JournalEntry entry;
    entry.id = snapshot.id();
    entry.schoolId = ledgerTextIn(data, QStringLiteral("schoolId"));
    entry.entryNo = ledgerTextIn(data, QStringLiteral("entryNo"));
    if (const DocumentValue* date = data.find(QStringLiteral("date"))) entry.date = ledgerDateIn(*date);
    entry.narration = ledgerTextIn(data, QStringLiteral("narration"));
    if (const DocumentValue* lines = data.find(linesField); lines && lines->isList())
        for (const DocumentValue& element : lines->toList()) {
            // An element that is not a map is passed over, and the voucher's other lines are still
            // read.
            if (!element.isMap()) continue;
            const DocumentMap& line = element.toMap();
            entry.lines.push_back(JournalLine{ledgerTextIn(line, accountCodeField),
                                              ledgerTextIn(line, QStringLiteral("accountName")),
                                              ledgerAmountIn(line, debitField), ledgerAmountIn(line, creditField),
                                              ledgerTextIn(line, QStringLiteral("narration"))});
        }
    // A document without a module counts as a manual voucher, and one without a status as posted.
    entry.sourceModule = ledgerTextIn(data, QStringLiteral("sourceModule"), JournalEntry::manualModule);
    entry.sourceId = ledgerOptionalTextIn(data, QStringLiteral("sourceId"));
    entry.status = ledgerTextIn(data, statusField, JournalEntry::postedStatus);
    entry.createdBy = ledgerOptionalTextIn(data, QStringLiteral("createdBy"));
    // A missing or null creation time stays unset. One that is present but unreadable becomes an
    // invalid date, which journalFromDocument then turns into the present; the two cases must stay
    // apart.
    if (const DocumentValue* createdAt = data.find(QStringLiteral("createdAt")); createdAt && !createdAt->isNull())
        entry.createdAt = ledgerDateIn(*createdAt);
    return entry;
}

JournalEntry journalFromDocument(const DocumentSnapshot& snapshot, const Clock& clock) {
    JournalEntry entry = journalFromStored(snapshot);
    if (!entry.date.isValid()) entry.date = clock.now();
    if (entry.createdAt && !entry.createdAt->isValid()) entry.createdAt = clock.now();
    return entry;
}

// The options are moved into their member first, and the clock and both registers are then built
// from the members. Database, options and clock must therefore stay declared ahead of the
// registers.
AccountingRepository::AccountingRepository(DocumentDatabase database, AccountingRepositoryOptions options)
    : database_(std::move(database)), options_(std::move(options)),
      clock_(options_.clock ? *options_.clock : Clock::system()),
      accounts_(accountChartRegister(database_, ledgerAccess(options_))),
      journals_(journalRegister(database_, ledgerAccess(options_), clock_)) {
    if (!options_.newId) options_.newId = newUuidV4;
    // Whether the cache exists is the switch for all offline behaviour below: without a local
    // database, a failed read or write is simply returned as a failure.
    if (options_.localDb) cache_.emplace(*options_.localDb, options_.queue, clock_);
}

FailureOr<void> AccountingRepository::requireUserPermission(AppPermission permission) const {
    // No user function at all means the system itself is at work and may do everything. A function
    // that gives no user is a different case and goes to the permission check.
    if (!options_.currentUser) return {};
    return requirePermission(options_.currentUser(), permission);
}

std::optional<AccountingActor> AccountingRepository::actor() const {
    if (!options_.currentUser) return std::nullopt;
    const std::optional<AppUser> user = options_.currentUser();
    if (!user) return std::nullopt;
    // The school currently in effect wins over the user's own; the latter is used only when no
    // school is in effect, and an empty text when the user has none either.
    std::optional<QString> school = options_.schoolInEffect ? options_.schoolInEffect() : std::nullopt;
    if (!school) school = user->schoolId;
    return AccountingActor{user->uid, userRoleName(user->role), school.value_or(QString())};
}

void AccountingRepository::log(const QString& action, const QString& details) const {
    // Nothing is recorded without an audit log or without a signed-in user, so postings by the
    // system leave no trail here.
    if (!options_.audit) return;
    const std::optional<AccountingActor> who = actor();
    if (!who) return;
    // The trail never decides the outcome of the change it records.
    (void)options_.audit->log(action, details, auditModule, who->role, who->schoolId, who->userId);
}

// Reads the chart from the cloud and lays local changes over it. If the cloud cannot be read, the
// local copy answers instead.
FailureOr<std::vector<Account>> AccountingRepository::listAccounts(const QString& schoolId) const {
    auto listed = accounts_.list(accounts_.documents().queryOfSchool(schoolId));
    if (!listed) {
        if (!cache_) return listed.failure();
        std::vector<Account> kept = cache_->listAccounts(schoolId);
        // An empty local copy is reported as the cloud's failure, because an empty list would tell
        // the caller that the school has no accounts, and seedIfEmpty relies on that difference.
        if (kept.empty()) return listed.failure();
        return kept;
    }
    if (cache_) {
        (void)cache_->putCleanAccounts(*listed);
        // The cloud's accounts are stored as clean first, then the changes still waiting for
        // upload replace them in the answer, so a user sees an edit made offline before it has
        // been uploaded.
        replaceById(*listed, cache_->dirtyAccounts(schoolId));
    }
    sortByCode(*listed);
    return listed;
}

// One page of a school's vouchers after the given document, or the first page without one.
// cloudJournals and BooksRead both take a page shorter than listPageSize as the last.
FailureOr<QuerySnapshot> AccountingRepository::journalPage(const QString& schoolId,
                                                           const std::optional<DocumentSnapshot>& last) const {
    return journals_.documents().page(journals_.documents().queryOfSchool(schoolId), last, listPageSize);
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::cloudJournals(const QString& schoolId) const {
    std::vector<JournalEntry> listed;
    std::optional<DocumentSnapshot> last;
    // With exactly two full pages of vouchers, three pages are read: the second is full, so only
    // the empty third one shows the end. A failure on any page drops what was gathered, since half
    // a list of vouchers would look like complete books.
    for (;;) {
        auto page = journalPage(schoolId, last);
        if (!page) return page.failure();
        auto entries = journals_.recordsOf(*page);
        if (!entries) return entries.failure();
        listed.insert(listed.end(), std::make_move_iterator(entries->begin()), std::make_move_iterator(entries->end()));
        if (page->size() < listPageSize) return listed;
        // A page that gets this far is full, so it has a last document to continue from.
        last = page->documents().back();
    }
}

// Cloud vouchers plus those kept only locally, newest first. As with the accounts, the local copy
// answers when the cloud fails, unless it is empty.
FailureOr<std::vector<JournalEntry>> AccountingRepository::listJournals(const QString& schoolId) const {
    auto listed = cloudJournals(schoolId);
    if (!listed) {
        if (!cache_) return listed.failure();
        std::vector<JournalEntry> kept = cache_->listJournals(schoolId);
        if (kept.empty()) return listed.failure();
        return kept;
    }
    if (cache_) {
        (void)cache_->putCleanJournals(*listed);
        // A voucher that has not reached the cloud yet is in the books all the same.
        QSet<QString> cloudIds;
        for (const JournalEntry& entry : *listed)
            cloudIds.insert(entry.id);
        // Where both sides have the voucher, the cloud's version is kept. This is the reverse of
        // listAccounts, where the local change wins.
        for (JournalEntry& entry : cache_->dirtyJournals(schoolId))
            if (!cloudIds.contains(entry.id)) listed->push_back(std::move(entry));
    }
    sortNewestFirst(*listed);
    return listed;
}

// The entry for callers who need the view permission. Fee and payroll postings call seedIfEmpty
// directly, so they do not depend on the rights of whoever is signed in.
FailureOr<std::vector<Account>> AccountingRepository::ensureDefaultChart(const QString& schoolId) {
    if (auto allowed = requireUserPermission(AppPermission::accountingView); !allowed) return allowed.failure();
    return seedIfEmpty(schoolId);
}

FailureOr<std::vector<Account>> AccountingRepository::seedIfEmpty(const QString& schoolId) {
    auto listed = listAccounts(schoolId);
    // A single existing account is enough to leave the chart alone; missing standard accounts are
    // not added to it.
    if (listed && !listed->empty()) return listed;
    // Without the cloud a chart is seeded only where it can be kept for upload.
    if (!listed && !cache_) return listed.failure();
    const std::vector<Account> seeded = StandardChartOfAccounts::seed(schoolId);
    // One batch writes the whole chart or none of it. A partly written chart would count as
    // present at the next call and never be completed.
    WriteBatch batch = database_.batch();
    for (const Account& account : seeded)
        batch.set(accounts_.document(account.id), accountDocument(account));
    auto committed = batch.commit();
    if (!committed) {
        if (!cache_) return failureOf(committed.error());
        // The commit failed, so the accounts are kept locally and marked for upload. The seeding
        // is then reported as done, but no audit line is written, since the cloud does not have
        // it.
        for (const Account& account : seeded)
            if (auto kept = cache_->putAccount(account, true); !kept) return kept.failure();
        return seeded;
    }
    if (cache_) (void)cache_->putCleanAccounts(seeded);
    log(QStringLiteral("accounting.coa.seed"), QStringLiteral("Seeded %1 accounts").arg(seeded.size()));
    return seeded;
}

// Adds an account when the id is empty, otherwise edits the one with that id. A code may belong to
// one account per school, which is checked once by a query and once more inside the transaction.
FailureOr<Account> AccountingRepository::saveAccount(const Account& account) {
    if (auto allowed = requireUserPermission(AppPermission::accountingManage); !allowed) return allowed.failure();
    if (account.code.trimmed().isEmpty()) return ServerFailure(QStringLiteral("Code required"));
    if (account.name.trimmed().isEmpty()) return ServerFailure(QStringLiteral("Name required"));
    Account normalised = account;
    normalised.code = account.code.trimmed();
    normalised.name = account.name.trimmed();
    // A new account's id is built from school and code: school "s1" with code "1200" gives
    // "s1_1200". Two additions of the same code therefore meet on the same document.
    if (normalised.id.isEmpty()) normalised.id = normalised.schoolId + u'_' + normalised.code;
    // Asked of the argument, because the normalised copy has been given an id by now.
    const bool adding = account.id.isEmpty();
    // Finds the code on an account with a different id, which the transaction below cannot see
    // because it reads one document only.
    if (auto other = otherAccountWithCode(normalised)) return accountCodeInUse(*other);
    if (auto ofSchool = accounts_.documents().schoolOfNewRecord(normalised.schoolId); !ofSchool)
        return ofSchool.failure();
    const CheckedTransactionOutcome written =
        checkedTransactionOutcome(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
            auto stored = accounts_.storedIn(checked, normalised.id, normalised.schoolId);
            if (!stored) return stored.error();
            if (*stored) {
                // The document appeared under the derived id although a new account was asked for,
                // for instance because someone else added the same code after the query above.
                // Refusing keeps that account from being overwritten.
                if (adding) return checked.refuse(accountCodeInUse(**stored));
                // The stored version is read in the same transaction as the write, so the
                // protected values come from the account as it is at that moment, not from what
                // the caller last saw.
                keepSystemNature(**stored, normalised);
            }
            // Merging leaves fields of the stored document alone that the account's JSON does not
            // contain.
            checked.writes().set(accounts_.document(normalised.id), accountDocument(normalised), SetOptions::merged());
            return {};
        });
    // A refusal is a decision about the data and must not be kept for upload. Only a write that
    // failed for another reason goes on to the local copy.
    if (written.refused) return written.result.failure();
    if (!written.result) {
        if (!cache_) return written.result.failure();
        if (auto kept = cache_->putAccount(normalised, true); !kept) return kept.failure();
        return normalised;
    }
    // The cloud has the account already, so the local copy takes it as clean, with nothing to
    // upload. A failure to store it does not undo the save.
    if (cache_) (void)cache_->putAccount(normalised, false);
    log(QStringLiteral("accounting.account.save"), normalised.code + u' ' + normalised.name);
    return normalised;
}

// Asks the cloud for accounts with this code, or searches the local copy if the query fails. With
// neither to ask, the answer is "none found", and the save goes on to its transaction.
std::optional<Account> AccountingRepository::otherAccountWithCode(const Account& account) const {
    const auto holdsCode = [&](const Account& other) { return other.code == account.code && other.id != account.id; };
    CloudRegisterListQuery query = accounts_.documents().queryOfSchool(account.schoolId);
    query.equalTo.emplace_back(QStringLiteral("code"), DocumentValue(account.code));
    // One hit may be the account being saved, so a second is needed to be sure of seeing a
    // different holder of the code.
    query.limit = 2;
    auto found = accounts_.list(query);
    std::vector<Account> candidates;
    if (found)
        candidates = std::move(*found);
    else if (cache_)
        candidates = cache_->listAccounts(account.schoolId);
    const auto other = std::find_if(candidates.begin(), candidates.end(), holdsCode);
    if (other == candidates.end()) return std::nullopt;
    return *other;
}

// The posting must have a source id, since it is read without a check; postJournal makes sure of
// that. A failed query gives the same answer as no earlier voucher.
std::optional<JournalEntry> AccountingRepository::earlierPosting(const JournalPosting& posting) const {
    CloudRegisterListQuery query = journals_.documents().queryOfSchool(posting.schoolId);
    query.equalTo.emplace_back(QStringLiteral("sourceModule"), DocumentValue(posting.sourceModule));
    query.equalTo.emplace_back(QStringLiteral("sourceId"), DocumentValue(*posting.sourceId));
    query.limit = 1;
    auto found = journals_.list(query);
    if (!found || found->empty()) return std::nullopt;
    return found->front();
}

// Every posting ends up here: it checks permission and lines, settles the voucher's id and writes
// it. System events go through postOncePerEvent; vouchers made by users are written directly under
// a fresh id.
FailureOr<JournalEntry> AccountingRepository::postJournal(const JournalPosting& posting) {
    if (isUserModule(posting.sourceModule))
        if (auto allowed = requireUserPermission(AppPermission::accountingManage); !allowed) return allowed.failure();
    if (auto problem = engine_.validateJournal(posting.lines)) return ServerFailure(*problem);
    // A system event with a source id gets exactly one voucher. One without a source id has
    // nothing to be recognised by and is posted anew each time.
    const bool oncePerEvent = posting.sourceId && !isUserModule(posting.sourceModule);
    // Reached by expense and income vouchers that name a source: their ids are fresh, so an
    // earlier posting can only be found by a query. Manual vouchers are left out and may share a
    // source id.
    if (posting.sourceId && !oncePerEvent && posting.sourceModule != JournalEntry::manualModule)
        if (auto earlier = earlierPosting(posting)) return *earlier;

    JournalEntry entry;
    // The same school, module and source id give the same id on any device, so a repeat meets the
    // first voucher without a search. Payroll run "r1" and its reversal "r1-void" differ in the
    // last part and get two ids.
    entry.id =
        oncePerEvent ? nameBasedUuid({posting.schoolId, posting.sourceModule, *posting.sourceId}) : options_.newId();
    entry.schoolId = posting.schoolId;
    // Uses the id as well as the date, so it has to come after the id is settled.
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

    auto written = journals_.document(entry.id).set(journalDocument(entry));
    if (!written) return keepAfterFailedWrite(entry, failureOf(written.error()));
    if (cache_) (void)cache_->putJournal(entry, false);
    log(QStringLiteral("accounting.journal.post"),
        QStringLiteral("%1 %2 %3").arg(entry.entryNo, rupeesNumberText(entry.totalDebit()), entry.sourceModule));
    return entry;
}

// Looks for the event's voucher in the local copy, then in the cloud, and writes the new one only
// if neither has it. The caller gets the voucher that stands, which may be the earlier one with
// its own amount and date.
FailureOr<JournalEntry> AccountingRepository::postOncePerEvent(JournalEntry entry) {
    // Kept locally already (posted here, or waiting for upload): that is the event's voucher.
    if (cache_)
        if (auto kept = cache_->journal(entry.id)) return *kept;
    std::optional<JournalEntry> earlier;
    const CheckedTransactionOutcome written =
        checkedTransactionOutcome(database_, [&](CheckedTransaction& checked) -> PlatformResult<void> {
            // Reading and writing in one transaction keeps two devices that post the same event at
            // the same moment from both writing: one of them finds the other's voucher.
            auto stored = journals_.storedIn(checked, entry.id, entry.schoolId);
            if (!stored) return stored.error();
            // Assigned on every run of the lambda, so if the transaction is tried again, the
            // answer of the last attempt counts.
            earlier = std::move(*stored);
            if (!earlier) checked.writes().set(journals_.document(entry.id), journalDocument(entry));
            return {};
        });
    // A refused transaction is returned as a failure; one that merely failed is kept for upload
    // under the same derived id, where a later attempt recognises it.
    if (written.refused) return written.result.failure();
    if (!written.result) return keepAfterFailedWrite(entry, written.result.failure());
    // Returned before the audit line, so a repeated event is not logged as a second posting.
    if (earlier) return *earlier;
    if (cache_) (void)cache_->putJournal(entry, false);
    log(QStringLiteral("accounting.journal.post"),
        QStringLiteral("%1 %2 %3").arg(entry.entryNo, rupeesNumberText(entry.totalDebit()), entry.sourceModule));
    return entry;
}

FailureOr<JournalEntry> AccountingRepository::keepAfterFailedWrite(const JournalEntry& entry, const Failure& failure) {
    // Without a local copy the voucher would be stored nowhere: say so rather than report it posted.
    if (!cache_) return failure;
    // Marked as not yet uploaded. The caller then gets the voucher as if it were posted, and fails
    // only if the local copy cannot take it either.
    if (auto kept = cache_->putJournal(entry, true); !kept) return kept.failure();
    return entry;
}

bool AccountingRepository::isCashMode(const QString& paymentMode) {
    const QString lower = paymentMode.toLower();
    // "Cash" and "petty cash" count through the word they contain, while "csh" has to be the whole
    // mode. Anything else, such as "UPI" or an empty mode, is taken as paid through the bank.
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
    // The 28th exists in every month, so February needs no special case: month 2 of 2025 gives 28
    // February 2025 at local midnight, with the narration "Payroll 2/2025".
    const QDateTime date(QDate(year, month, 28), QTime(0, 0), Qt::LocalTime);
    return postJournal(
        JournalPosting{schoolId, date, QStringLiteral("Payroll ") + period,
                       engine_.payrollLines(QStringLiteral("Payroll %1 run %2").arg(period, runId), amount),
                       QStringLiteral("payroll"), runId});
}

FailureOr<JournalEntry> AccountingRepository::postPayrollReversal(const QString& schoolId, const QString& runId,
                                                                  int month, int year, Money amount) {
    if (!amount.isPositive()) return ServerFailure(QStringLiteral("Nothing to reverse for payroll"));
    (void)seedIfEmpty(schoolId);
    const QString period = QStringLiteral("%1/%2").arg(month).arg(year);
    // The same date as the run's own voucher, so both fall in the same month however late the run
    // is voided.
    const QDateTime date(QDate(year, month, 28), QTime(0, 0), Qt::LocalTime);
    return postJournal(JournalPosting{
        schoolId, date, QStringLiteral("Payroll void ") + period,
        engine_.payrollReversalLines(QStringLiteral("Payroll %1 run %2 voided").arg(period, runId), amount),
        QStringLiteral("payroll"), runId + QStringLiteral("-void")});
}

// Reads a school's books one page at a time: the accounts here, the vouchers in step(). It keeps a
// reference to the repository, which must outlive it.
AccountingRepository::BooksRead::BooksRead(const AccountingRepository& repository, QString schoolId,
                                           std::optional<QString> accountCode)
    : repository_(repository), schoolId_(std::move(schoolId)), accountCode_(std::move(accountCode)),
      accounts_(repository.listAccounts(schoolId_)) {
    if (!accounts_) {
        // Without accounts there is nothing to show, so step() reports the end at once and books()
        // gives the failure.
        over_ = true;
        return;
    }
    // Taken before the first page is read. A voucher uploaded during the reading could land in a
    // page already passed; taken afterwards, the list would no longer hold it, and it would be
    // missing from both sides.
    if (repository_.cache_) localChanges_ = repository_.cache_->dirtyJournals(schoolId_);
}

// Reads one page per call and returns true once the reading is over, so a caller can do other work
// between pages. Further calls after the end change nothing.
bool AccountingRepository::BooksRead::step() {
    if (over_) return true;
    auto page = repository_.journalPage(schoolId_, last_);
    if (!page) {
        readLocalCopy(page.failure());
        return over_ = true;
    }
    addPage(page->documents());
    if (page->size() < listPageSize) {
        addLocalChanges();
        return over_ = true;
    }
    last_ = page->documents().back();
    return false;
}

// Adds up the stored documents directly instead of building a JournalEntry for each, since the
// totals need only code, debit and credit.
void AccountingRepository::BooksRead::addPage(const std::vector<DocumentSnapshot>& page) {
    for (const DocumentSnapshot& document : page) {
        // Noted before the status is looked at: a voucher that is void in the cloud must also
        // count as seen, or its local version would be added back by addLocalChanges.
        if (!localChanges_.empty()) localChangesInCloud_.insert(document.id());
        const DocumentMap& data = document.data();
        // Void vouchers stay out of the books. A document without a status is not void and counts,
        // in line with the default in journalFromStored.
        if (ledgerTextIn(data, statusField) == JournalEntry::voidStatus) continue;
        const DocumentValue* lines = data.find(linesField);
        if (!lines || !lines->isList()) continue;
        bool onAccount = false;
        for (const DocumentValue& element : lines->toList()) {
            if (!element.isMap()) continue;
            const DocumentMap& line = element.toMap();
            const QString code = ledgerTextIn(line, accountCodeField);
            totals_.addLine(code, ledgerAmountIn(line, debitField), ledgerAmountIn(line, creditField));
            // The totals take the lines of every account, whereas the flag only notes whether the
            // voucher touches the wanted one. Dates and narrations are read just for those that
            // do.
            onAccount = onAccount || (accountCode_ && code == *accountCode_);
        }
        if (onAccount) appendAccountLines(document, lines->toList());
    }
}

// Requires an account code, which addPage has checked by finding it on a line. A voucher with two
// lines on the account adds two entries, both copied from the shared voucher part.
void AccountingRepository::BooksRead::appendAccountLines(const DocumentSnapshot& document, const DocumentList& lines) {
    // Only what the account's ledger shows is read of the voucher.
    const DocumentMap& data = document.data();
    AccountLine voucher;
    const DocumentValue* date = data.find(QStringLiteral("date"));
    voucher.date = date ? ledgerDateIn(*date) : QDateTime();
    // The same rule for dates as in journalFromDocument, so a voucher shows the same kind of date
    // whether it is read whole or for a ledger.
    if (!voucher.date.isValid()) voucher.date = repository_.clock_.now();
    if (const DocumentValue* createdAt = data.find(QStringLiteral("createdAt")); createdAt && !createdAt->isNull()) {
        voucher.createdAt = ledgerDateIn(*createdAt);
        if (!voucher.createdAt->isValid()) voucher.createdAt = repository_.clock_.now();
    }
    voucher.voucherId = document.id();
    voucher.entryNo = ledgerTextIn(data, QStringLiteral("entryNo"));
    const QString narration = ledgerTextIn(data, QStringLiteral("narration"));
    for (const DocumentValue& element : lines) {
        if (!element.isMap()) continue;
        const DocumentMap& line = element.toMap();
        if (ledgerTextIn(line, accountCodeField) != *accountCode_) continue;
        AccountLine& added = accountLines_.emplace_back(voucher);
        added.narration = ledgerTextIn(line, QStringLiteral("narration"));
        // A line without words of its own shows the voucher's narration.
        if (added.narration.isEmpty()) added.narration = narration;
        added.debit = ledgerAmountIn(line, debitField);
        added.credit = ledgerAmountIn(line, creditField);
    }
}

// Takes a whole entry from the local copy into the same totals and account lines that addPage
// fills from documents.
void AccountingRepository::BooksRead::addEntry(const JournalEntry& entry) {
    totals_.add(entry);
    if (accountCode_) AccountLine::appendOf(entry, *accountCode_, accountLines_);
}

// Runs after the last page, because only then is it known which local changes the cloud has
// already delivered. Adding one of those again would count its amounts twice.
void AccountingRepository::BooksRead::addLocalChanges() {
    for (const JournalEntry& entry : localChanges_)
        if (!localChangesInCloud_.contains(entry.id)) addEntry(entry);
}

void AccountingRepository::BooksRead::readLocalCopy(const Failure& failure) {
    // Drops what the pages read so far have added. The local copy is counted from the start, and
    // vouchers in both would otherwise be counted twice.
    totals_ = LedgerTotals();
    accountLines_.clear();
    const std::vector<JournalEntry> kept =
        repository_.cache_ ? repository_.cache_->listJournals(schoolId_) : std::vector<JournalEntry>();
    // An empty local copy cannot be told from one that was never filled, so the cloud's failure is
    // reported rather than books that are all zero.
    if (kept.empty()) {
        failure_ = failure;
        return;
    }
    for (const JournalEntry& entry : kept)
        addEntry(entry);
}

// Moves the results out, so it can be called once, and only after step() has returned true; before
// that the totals cover just the pages read so far.
FailureOr<LedgerBooks> AccountingRepository::BooksRead::books() && {
    if (!accounts_) return accounts_.failure();
    if (failure_) return *failure_;
    return LedgerBooks{std::move(*accounts_), std::move(totals_), std::move(accountLines_)};
}

// Reads to the end in one go. Without an account code the books have totals but no account lines,
// which is enough for the three statements.
FailureOr<LedgerBooks> AccountingRepository::books(const QString& schoolId, std::optional<QString> accountCode) const {
    BooksRead read(*this, schoolId, std::move(accountCode));
    while (!read.step()) {
    }
    return std::move(read).books();
}

// Works on books already read, as do the two statements below, so one reading can serve several of
// them.
std::vector<TrialBalanceRow> AccountingRepository::trialBalanceOf(const LedgerBooks& books) const {
    return engine_.trialBalance(books.accounts, books.totals);
}

IncomeStatement AccountingRepository::incomeStatementOf(const LedgerBooks& books) const {
    return engine_.incomeStatement(books.accounts, books.totals);
}

BalanceSheet AccountingRepository::balanceSheetOf(const LedgerBooks& books) const {
    return engine_.balanceSheet(books.accounts, books.totals);
}

// The books must have been read with this same account code. The totals fit any account, but the
// lines belong to the one asked for during the reading.
FailureOr<std::vector<LedgerMovement>> AccountingRepository::ledgerOf(const LedgerBooks& books,
                                                                      const QString& accountCode) const {
    const auto account = std::find_if(books.accounts.begin(), books.accounts.end(),
                                      [&](const Account& candidate) { return candidate.code == accountCode; });
    if (account == books.accounts.end()) return ServerFailure(QStringLiteral("Account not found"));
    return engine_.ledger(*account, books.accountLines);
}

FailureOr<std::vector<TrialBalanceRow>> AccountingRepository::trialBalance(const QString& schoolId) const {
    auto read = books(schoolId);
    if (!read) return read.failure();
    return trialBalanceOf(*read);
}

FailureOr<IncomeStatement> AccountingRepository::incomeStatement(const QString& schoolId) const {
    auto read = books(schoolId);
    if (!read) return read.failure();
    return incomeStatementOf(*read);
}

FailureOr<BalanceSheet> AccountingRepository::balanceSheet(const QString& schoolId) const {
    auto read = books(schoolId);
    if (!read) return read.failure();
    return balanceSheetOf(*read);
}

FailureOr<std::vector<LedgerMovement>> AccountingRepository::ledger(const QString& schoolId,
                                                                    const QString& accountCode) const {
    // The code goes into the reading as well as into ledgerOf, so that the lines collected belong
    // to the account shown.
    auto read = books(schoolId, accountCode);
    if (!read) return read.failure();
    return ledgerOf(*read, accountCode);
}

QSet<QString> AccountingRepository::bookCodes(const std::vector<Account>& chart, bool bank) const {
    QSet<QString> codes;
    for (const Account& account : chart)
        if (bank ? account.isBank : account.isCash) codes.insert(account.code);
    // The standard codes step in only when no account is flagged. With a bank account "1020"
    // flagged, the bank book follows "1020" alone, and "1010" only if it is flagged too.
    if (codes.isEmpty()) codes.insert(bank ? QStringLiteral("1010") : QStringLiteral("1000"));
    return codes;
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::cashBook(const QString& schoolId) const {
    return book(schoolId, false);
}

FailureOr<std::vector<JournalEntry>> AccountingRepository::bankBook(const QString& schoolId) const {
    return book(schoolId, true);
}

// Needs both the chart and the vouchers, and either failure ends it. The chart comes first because
// it decides which codes make up the book.
FailureOr<std::vector<JournalEntry>> AccountingRepository::book(const QString& schoolId, bool bank) const {
    auto chart = listAccounts(schoolId);
    if (!chart) return chart.failure();
    auto entries = listJournals(schoolId);
    if (!entries) return entries.failure();
    return engine_.bookEntries(bookCodes(*chart, bank), *entries);
}

} // namespace morvik
