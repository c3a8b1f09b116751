/*
 * Serves fee structures, ledgers, payments and dashboard figures from local storage, using the
 * cloud repository to fill and refresh it. List reads share one policy that takes a local result,
 * a fetch and a way to keep what was fetched. Changes that are queued land first in the local
 * table and then in the sync queue, while rows mirrored from the cloud are stored without a queue
 * item. Background callbacks hold a weak pointer to a member of the repository and do nothing once
 * it has expired.
 */
#include "app/features/fees/data/hybrid_fee_repository.h"

#include "app/core/utils/academic_session.h"

#include "app/core/cache/app_cache.h"
#include "app/core/cache/cache_keys.h"
#include "app/core/offline/hybrid_read_policy.h"
#include "app/core/offline/store/entity_json_codec.h"
#include "app/core/offline/store/local_database.h"
#include "app/core/offline/sync/sync_failure_classification.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"

namespace morvik {

namespace {

// The names come before the registers below, which are built from them while the globals are
// initialised in order of definition.
const QString paymentEntity = QStringLiteral("fee_payment");
const QString ledgerEntity = QStringLiteral("fee_ledger");
// Each limit caps the rows one local query returns. For structures and ledgers the academic year
// is compared afterwards, so rows of other years count towards it.
constexpr int structureLimit = 2000;
constexpr int ledgerLimit = 5000;
constexpr int paymentLimit = 5000;
constexpr int studentLedgerLimit = 500;
// The year is stored inside the cached figures under this key, because the cache key itself names
// only the school.
const char* const yearKey = "feesAcademicYear";

// One table holds the fee rows; payments and ledgers are queued as entities of their own.
const OfflineRegister feePaymentRegister{LocalEntityType::fee, paymentEntity, CacheKeys::fees};
// Differs from the payment register only in the entity name, so that ledger changes are queued for
// the ledger upload although their rows share the payments' table.
const OfflineRegister feeLedgerRegister{LocalEntityType::fee, ledgerEntity, CacheKeys::fees};

// Structures, ledgers and payments lie in one table, so the kind filter is what keeps rows of
// another sort out of a result. Callers add further filters to the returned query.
LocalQuery feeQuery(const QString& schoolId, const QString& kind, int limit) {
    LocalQuery query;
    query.schoolId = schoolId;
    query.limit = limit;
    query.filters = Json{{"kind", toStd(kind)}};
    return query;
}

// Takes a copy, so the caller's figures keep their year; erasing an absent key changes nothing.
Json withoutYear(Json figures) {
    figures.erase(yearKey);
    return figures;
}

} // namespace

HybridFeeRepository::HybridFeeRepository(std::shared_ptr<FeeRepository> cloud, OfflineRegisterStore::Services services,
                                         std::shared_ptr<AccountingPostingService> posting,
                                         RegisterAccessSources access)
    : cloud_(std::move(cloud)), services_(services), store_(feePaymentRegister, services),
      ledgers_(feeLedgerRegister, services), posting_(std::move(posting)), access_(std::move(access)) {}

// Without a source for the current user nobody is limited. With a source, a missing user counts as
// limited, just like one without the permission.
bool HybridFeeRepository::readsOwnOnly() const {
    if (!access_.currentUser) return false;
    const std::optional<AppUser> user = access_.currentUser();
    return !user || !user->hasPermission(AppPermission::feesView);
}

// Returns the local result as it is when it failed or there is no connection. Otherwise a refresh
// starts in the background and a local list with rows is returned without waiting for it. With 3
// rows stored here and 5 in the cloud, this call returns the 3, and a later read finds the 5 once
// they are kept. With no local rows the call waits for its own fetch.
template <class List>
FailureOr<List> HybridFeeRepository::readPolicy(FailureOr<List> local, std::function<FailureOr<List>()> fetch,
                                                std::function<FailureOr<void>(const List&)> keep) {
    if (!local || !store_.online()) return local;
    // The two functions are captured by value, since the background task can outlive this call and
    // its parameters.
    store_.refreshInBackground(
        [fetch, keep]() -> FailureOr<void> {
            auto list = fetch();
            if (!list) return list.failure();
            return keep(*list);
        },
        std::nullopt);
    if (!local->empty()) return local;
    // An empty local copy does not stand for the cloud's list: a failed read shows its failure.
    auto list = fetch();
    if (!list) return list.failure();
    // What was fetched must also be stored: when keeping it fails, the caller gets that failure
    // and not the list.
    if (auto kept = keep(*list); !kept) return kept.failure();
    return list;
}

// An empty list writes nothing, so rows already in the table stay as they are.
FailureOr<void> HybridFeeRepository::keepRows(const std::vector<Json>& rows) {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<void> {
        if (rows.empty()) return {};
        return services_.localDb.putAll(LocalEntityType::fee, rows);
    });
}

FailureOr<std::vector<FeeStructure>> HybridFeeRepository::localStructures(const QString& schoolId,
                                                                          const QString& year) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<FeeStructure>> {
        std::vector<FeeStructure> list;
        for (const Json& row : store_.query(feeQuery(schoolId, feeStructureKind, structureLimit))) {
            auto structure = feeStructureFromRow(row);
            // One unreadable structure fails the whole read, unlike the ledgers, where a bad row
            // is set aside and the others still come back.
            if (!structure) return structure.failure();
            // The year is compared here and not in the query, since sameAcademicYear decides the
            // match instead of a filter on the stored text.
            if (sameAcademicYear(structure->academicYear, year)) list.push_back(std::move(*structure));
        }
        return list;
    });
}

FailureOr<ReadableRecords<FeeLedger>> HybridFeeRepository::localLedgers(const QString& schoolId,
                                                                        const QString& year) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<ReadableRecords<FeeLedger>> {
        ReadableRecords<FeeLedger> list;
        for (const Json& row : store_.query(feeQuery(schoolId, feeLedgerKind, ledgerLimit))) {
            auto ledger = feeLedgerFromRow(row);
            if (!ledger) {
                // Keeps the id so that the caller can tell which ledgers are absent from the
                // records. The row is listed whatever its year, because the year is compared only
                // on a parsed ledger.
                list.unreadable << fromStd(row.value("entityId", std::string()));
                continue;
            }
            if (sameAcademicYear(ledger->academicYear, year)) list.records.push_back(std::move(*ledger));
        }
        return list;
    });
}

FailureOr<std::vector<FeePayment>> HybridFeeRepository::localPayments(const QString& schoolId,
                                                                      const QString& ledgerId) const {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::vector<FeePayment>> {
        LocalQuery query = feeQuery(schoolId, feePaymentKind, paymentLimit);
        // Narrows the query to one ledger, so no year has to be compared on the rows.
        query.filters["ledgerId"] = toStd(ledgerId);
        std::vector<FeePayment> list;
        for (const Json& row : store_.query(query)) {
            auto payment = feePaymentFromRow(row);
            if (!payment) return payment.failure();
            list.push_back(std::move(*payment));
        }
        // The query asks for no order, so the sort has to follow the loop.
        sortNewestFirst(list);
        return list;
    });
}

FailureOr<std::vector<FeeStructure>> HybridFeeRepository::getFeeStructures(const QString& schoolId,
                                                                           const QString& academicYear) {
    // Online, a limited user's read bypasses the local table in both directions: it is neither
    // consulted nor filled with the answer.
    if (readsOwnOnly() && store_.online()) return cloud_->getFeeStructures(schoolId, academicYear);
    // The callbacks capture this and test the weak pointer before they touch a member. The shared
    // pointer behind it is declared last in the class, so it is destroyed before the members they
    // use.
    std::weak_ptr<int> alive = alive_;
    return readPolicy<std::vector<FeeStructure>>(
        localStructures(schoolId, academicYear),
        [this, alive, schoolId, academicYear]() -> FailureOr<std::vector<FeeStructure>> {
            if (alive.expired()) return std::vector<FeeStructure>{};
            return cloud_->getFeeStructures(schoolId, academicYear);
        },
        [this, alive, schoolId](const std::vector<FeeStructure>& list) -> FailureOr<void> {
            if (alive.expired()) return {};
            std::vector<Json> rows;
            // Rows that mirror the cloud are built with the flag false; the changes that get
            // queued pass true.
            for (const FeeStructure& structure : list)
                rows.push_back(feeStructureRow(structure, schoolId, false, store_.now()));
            return keepRows(rows);
        });
}

FailureOr<std::vector<FeeLedger>> HybridFeeRepository::getStudentLedgers(const QString& schoolId,
                                                                         const QString& academicYear) {
    auto list = getStudentLedgerList(schoolId, academicYear);
    if (!list) return list.failure();
    // The ids of unreadable ledgers are dropped here; a caller that must report them uses
    // getStudentLedgerList.
    return std::move(list->records);
}

FailureOr<ReadableRecords<FeeLedger>> HybridFeeRepository::getStudentLedgerList(const QString& schoolId,
                                                                                const QString& academicYear) {
    if (readsOwnOnly()) return cloud_->getStudentLedgerList(schoolId, academicYear);
    std::weak_ptr<int> alive = alive_;
    return readPolicy<ReadableRecords<FeeLedger>>(
        localLedgers(schoolId, academicYear),
        [this, alive, schoolId, academicYear]() -> FailureOr<ReadableRecords<FeeLedger>> {
            if (alive.expired()) return ReadableRecords<FeeLedger>{};
            return cloud_->getStudentLedgerList(schoolId, academicYear);
        },
        [this, alive, schoolId](const ReadableRecords<FeeLedger>& list) -> FailureOr<void> {
            if (alive.expired()) return {};
            std::vector<Json> rows;
            for (const FeeLedger& ledger : list.records)
                rows.push_back(feeLedgerRow(ledger, schoolId, false, store_.now()));
            return keepRows(rows);
        });
}

FailureOr<std::vector<FeePayment>> HybridFeeRepository::getPayments(const QString& schoolId, const QString& ledgerId) {
    if (readsOwnOnly() && store_.online()) return cloud_->getPayments(schoolId, ledgerId);
    std::weak_ptr<int> alive = alive_;
    // The ids are captured by value because the references passed in may be gone when the
    // background fetch runs.
    return readPolicy<std::vector<FeePayment>>(
        localPayments(schoolId, ledgerId),
        [this, alive, schoolId, ledgerId]() -> FailureOr<std::vector<FeePayment>> {
            if (alive.expired()) return std::vector<FeePayment>{};
            return cloud_->getPayments(schoolId, ledgerId);
        },
        [this, alive, schoolId](const std::vector<FeePayment>& list) -> FailureOr<void> {
            if (alive.expired()) return {};
            std::vector<Json> rows;
            for (const FeePayment& payment : list)
                rows.push_back(feePaymentRow(payment, schoolId, false, store_.now()));
            return keepRows(rows);
        });
}

// Unlike the list reads, this asks the cloud first and waits for it. The local row answers when
// there is no connection, when the cloud call fails or finds no ledger, and when the cloud's
// ledger cannot be stored.
FailureOr<std::optional<FeeLedger>> HybridFeeRepository::getLedgerForStudent(const QString& schoolId,
                                                                             const QString& studentId,
                                                                             const QString& academicYear) {
    if (readsOwnOnly() && store_.online()) return cloud_->getLedgerForStudent(schoolId, studentId, academicYear);
    if (store_.online()) {
        auto cloudLedger = cloud_->getLedgerForStudent(schoolId, studentId, academicYear);
        if (cloudLedger && *cloudLedger) {
            FeeLedger ledger = **cloudLedger;
            Json row = feeLedgerRow(ledger, schoolId, false, store_.now());
            // Files the row under the student id asked for, the value the local query below
            // filters on.
            row["studentId"] = toStd(studentId);
            row["academicYear"] = toStd(academicYear);
            if (keepRows({row})) return cloudLedger;
        }
    }
    return OfflineRegisterStore::guarded([&]() -> FailureOr<std::optional<FeeLedger>> {
        LocalQuery query = feeQuery(schoolId, feeLedgerKind, studentLedgerLimit);
        query.filters["studentId"] = toStd(studentId);
        for (const Json& row : store_.query(query)) {
            const Json record = EntityJsonCodec::domainMap(row);
            const auto year = record.find("academicYear");
            // The year is tested before the ledger is parsed, so an unreadable ledger of another
            // year is passed over, while one of the asked year fails the call.
            if (year == record.end() || !sameAcademicYear(jsonValueText(*year), academicYear)) continue;
            auto ledger = feeLedgerFromRow(row);
            if (!ledger) return ledger.failure();
            return std::optional<FeeLedger>(std::move(*ledger));
        }
        return std::optional<FeeLedger>();
    });
}

// Takes one of two routes: the cloud accepts the payment and the local side mirrors it, or the
// payment is stored, queued, shown on its ledger and posted to accounting from here. A refusal by
// the cloud ends the call with nothing stored locally.
FailureOr<void> HybridFeeRepository::recordPayment(const FeePayment& payment) {
    if (store_.online()) {
        // Online the cloud decides, in the transaction that writes the payment, whether the ledger still
        // owes the amount: another desk's collection of a moment ago counts. Only a cloud out of reach
        // falls back to the queue.
        FailureOr<void> written = cloud_->recordPayment(payment);
        if (written) return keepRecordedPayment(payment);
        // A failure other than a network one is the cloud's answer and goes to the caller;
        // queueing the payment then would send again what was just turned down.
        if (classifySyncFailure(written.failure().message) != SyncFailureKind::network) return written;
    }
    const Json row = feePaymentRow(payment, payment.schoolId, true, store_.now());
    // The row goes in before the queue item, so no upload is queued for a payment that could not
    // be stored.
    if (auto stored = store_.putRow(row); !stored) return stored;
    auto queued = OfflineRegisterStore::guarded([&] {
        // The item carries the payment's own id, which the upload puts back as the record id.
        return store_.enqueue(payment.id, SyncQueueOperation::insert, row["payload"], SyncQueuePriority::recordedEntry,
                              payment.schoolId);
    });
    if (!queued) return queued.failure();
    (void)services_.cache.invalidate(CacheKeys::schoolScoped(CacheKeys::fees, payment.schoolId));
    // Runs only after the payment is queued, so one that could not be queued changes neither the
    // ledger copy nor the accounts.
    showOnLocalLedger(payment);
    // Only the queued route posts here. The cloud posts the payments it accepts itself, so posting
    // on that route too would enter them twice.
    postFeePaymentToLedger(posting_, payment);
    return {};
}

FailureOr<void> HybridFeeRepository::keepRecordedPayment(const FeePayment& payment) {
    // The cloud holds the payment and posted it: the local copy mirrors it, nothing is queued.
    if (auto stored = store_.putRow(feePaymentRow(payment, payment.schoolId, false, store_.now())); !stored)
        return stored;
    (void)services_.cache.invalidate(CacheKeys::schoolScoped(CacheKeys::fees, payment.schoolId));
    showOnLocalLedger(payment);
    return {};
}

// The result is dropped on purpose: the recorded payment stands even when its ledger is not held
// locally, belongs to another school or cannot be read.
void HybridFeeRepository::showOnLocalLedger(const FeePayment& payment) {
    if (payment.ledgerId.isEmpty()) return;
    (void)OfflineRegisterStore::guarded([&]() -> FailureOr<void> {
        const std::optional<Json> stored = store_.row(feeRowId(feeLedgerKind, payment.ledgerId));
        if (!stored || OfflineRegisterStore::schoolOfRow(*stored) != payment.schoolId) return {};
        auto ledger = feeLedgerFromRow(*stored);
        if (!ledger) return ledger.failure();
        // Not queued and its change mark kept: the payment's own upload applies it to the stored ledger.
        Json shown =
            feeLedgerRow(withPaymentApplied(std::move(*ledger), payment.amount), payment.schoolId, false, store_.now());
        // The row was rebuilt above as unchanged, so the stored marks are put back. Without this,
        // a ledger edit still waiting for its upload would look synced.
        shown["dirty"] = stored->value("dirty", false);
        shown["syncStatus"] = stored->value("syncStatus", std::string("synced"));
        // Ledger conflicts are settled by the newest timestamp, and showing a payment is not an
        // edit of the ledger, so its stored time stays. The new time serves only when the stored
        // row has none.
        shown["updatedAt"] = stored->value("updatedAt", shown["updatedAt"]);
        return keepRows({shown});
    });
}

// Succeeds once the row and its queue item are stored; the cloud's answer is not waited for and
// does not reach the caller.
FailureOr<void> HybridFeeRepository::saveFeeLedger(const FeeLedger& ledger) {
    const bool online = store_.online();
    const Json row = feeLedgerRow(ledger, ledger.schoolId, true, store_.now());
    if (auto stored = store_.putRow(row); !stored) return stored;
    auto queued = OfflineRegisterStore::guarded([&] {
        // The row above can go through store_ because both registers share the table, but the item
        // must go through ledgers_ to be queued as a ledger and not as a payment.
        return ledgers_.enqueue(ledger.id, SyncQueueOperation::upsert, row["payload"], SyncQueuePriority::change,
                                ledger.schoolId);
    });
    if (!queued) return queued.failure();
    if (online) {
        std::weak_ptr<int> alive = alive_;
        // The ledger is captured by value for the later call. Its queue item already exists, so a
        // failed save only has to start a sync of the school.
        HybridReadPolicy::silentRefresh([this, alive, ledger]() -> FailureOr<void> {
            if (alive.expired()) return {};
            if (cloud_->saveFeeLedger(ledger)) return {};
            store_.syncInBackground(ledger.schoolId);
            return {};
        });
    }
    return {};
}

// Replaces the school's single entry, so figures of one year overwrite those of another.
FailureOr<void> HybridFeeRepository::cacheFigures(const QString& schoolId, const QString& year,
                                                  const FeeDashboardMetrics& figures) {
    return OfflineRegisterStore::guarded([&]() -> FailureOr<void> {
        Json cached = figures;
        cached[yearKey] = toStd(year);
        return services_.cache.putJson(CacheKeys::schoolScoped(CacheKeys::dashboard, schoolId), std::move(cached));
    });
}

FailureOr<FeeDashboardMetrics> HybridFeeRepository::getDashboardMetrics(const QString& schoolId,
                                                                        const QString& academicYear) {
    // An empty object, not a failure, stands for a user who has no figures.
    if (readsOwnOnly()) return FeeDashboardMetrics(Json::object());
    const bool online = store_.online();
    CachedJson cached;
    try {
        cached = services_.cache.getJson(CacheKeys::schoolScoped(CacheKeys::dashboard, schoolId));
    } catch (const std::exception&) {
        cached = nullptr; // an unreadable cache entry is no cached figures
    }
    if (cached && cached->is_object()) {
        const auto year = cached->find(yearKey);
        // Cached figures count only for their own year: an entry marked 2024-25 is passed over
        // when 2025-26 is asked for, and so is one without a year in text form.
        if (year != cached->end() && year->is_string() &&
            sameAcademicYear(fromStd(year->get<std::string>()), academicYear)) {
            if (online) {
                std::weak_ptr<int> alive = alive_;
                // The cached figures below are returned without waiting; the refresh serves the
                // next call, and when it fails the entry stays as it was.
                HybridReadPolicy::silentRefresh([this, alive, schoolId, academicYear]() -> FailureOr<void> {
                    if (alive.expired()) return {};
                    if (auto figures = cloud_->getDashboardMetrics(schoolId, academicYear))
                        (void)cacheFigures(schoolId, academicYear, *figures);
                    return {};
                });
            }
            return FeeDashboardMetrics(*cached);
        }
    }
    if (online) {
        if (auto figures = cloud_->getDashboardMetrics(schoolId, academicYear))
            if (cacheFigures(schoolId, academicYear, *figures)) return withoutYear(*figures);
    }
    // The offline mark tells these placeholder zeros apart from figures that were really fetched.
    return FeeDashboardMetrics{
        {yearKey, toStd(academicYear)}, {"offline", true}, {"totalCollected", 0}, {"totalPending", 0}};
}

} // namespace morvik
