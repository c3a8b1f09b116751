/*
 * Declares how the fee collections are accessed, backed up, checked and synchronised, as the one
 * list that feeCollections returns. Structures, ledgers and payments get a sync spec and a check
 * that decodes the record with the strict readers; ledgers and payments add amount rules,
 * references and an upload function of their own. Those upload functions rebuild a typed record
 * from the queued item before they hand it to FeeRepositoryImpl, so a payload that does not decode
 * fails before anything is written. Receipts, receipt counters, concessions and late-fee markers
 * get their access rows and backup here and no sync.
 */
#include "app/features/fees/data/fee_collections.h"

#include "app/core/offline/queue/sync_queue_item_model.h"
#include "app/core/offline/sync/conflict_strategies.h"
#include "app/core/session/tenant_access_rule_builders.h"
#include "app/features/fees/data/fee_dto.h"
#include "app/features/fees/data/fee_repository_impl.h"
#include "app/features/students/data/student_collections.h"

namespace morvik {

namespace {

// The queued record: its payload with the item's entity id as the record id.
Json feeQueuedRecord(const SyncQueueItemModel& item) {
    // A payload that is not an object is replaced by an empty one, because a JSON array or string
    // cannot take a value by key. The amounts are then missing, so the decoder refuses the item.
    Json record = item.payload.is_object() ? item.payload : Json::object();
    // The queue item's id wins over any `id` the payload carries.
    record["id"] = toStd(item.entityId);
    return record;
}

// Set as the upload function of the payments' sync spec. A decoding failure and a write failure
// both go back unchanged to the caller; what writeAndApply returns on success is dropped.
FailureOr<void> uploadFeePayment(const DocumentDatabase& cloud, const SyncQueueItemModel& item) {
    auto payment = feePaymentFromJson(feeQueuedRecord(item));
    if (!payment) return payment.failure();
    auto written = FeeRepositoryImpl::writeAndApply(cloud, *payment, FeeRepositoryImpl::PendingCheck::applyAsRecorded);
    if (!written) return written.failure();
    return {};
}

// Goes through the repository instead of a plain write because the queued copy may hold a
// `paidAmount` from before other payments were applied to the stored ledger.
FailureOr<void> uploadFeeLedger(const DocumentDatabase& cloud, const SyncQueueItemModel& item) {
    auto ledger = feeLedgerFromJson(feeQueuedRecord(item));
    if (!ledger) return ledger.failure();
    return FeeRepositoryImpl::writeLedgerKeepingPaid(cloud, *ledger);
}

// A collection the desks keep in the fee table, its rows told apart by `kind`.
CollectionSyncSpec feeSync(const char* entityType, const char* kind,
                           std::shared_ptr<const ConflictResolverStrategy> strategy) {
    // All three collections share one local table, so `localKind` has to be the text their rows
    // carry in `kind`. Designated initialisers must stay in the order the members are declared.
    return {.entityType = QString::fromLatin1(entityType),
            .localTable = LocalEntityType::fee,
            .localKind = QString::fromLatin1(kind),
            .download = SyncDownloadStage::records,
            .plainUpload = true,
            .conflictStrategy = std::move(strategy)};
}

// The first of the named amounts that is below zero, as the refusal; none when none is.
std::optional<QString> feeNegativeAmount(std::initializer_list<std::pair<const char*, Money>> amounts) {
    // The order of the list decides which field is named: with `paidAmount` and `pendingAmount`
    // both below zero, the refusal names `paidAmount`. Zero passes.
    for (const auto& [field, amount] : amounts)
        if (amount.isNegative()) return QStringLiteral("\"%1\" must not be negative").arg(QLatin1String(field));
    return std::nullopt;
}

// Runs on a ledger that has already been decoded, since the reader takes negative numbers as they
// are.
std::optional<QString> feeLedgerAmounts(const FeeLedger& ledger) {
    return feeNegativeAmount({{"totalAmount", ledger.totalAmount},
                              {"paidAmount", ledger.paidAmount},
                              {"pendingAmount", ledger.pendingAmount},
                              {"discountApplied", ledger.discountApplied},
                              {"fineApplied", ledger.fineApplied}});
}

// Stricter than the ledger's rule, as zero is refused too. An amount of 0.004 rupees rounds to
// zero paise when read, so it is refused as well.
std::optional<QString> feePaymentAmount(const FeePayment& payment) {
    if (!payment.amount.isPositive()) return QStringLiteral("\"amount\" must be more than zero");
    return std::nullopt;
}

} // namespace

CollectionSpecs feeCollections() {
    using P = AppPermission;
    // `feesViewOwn` stands in the school-wide row here because a structure has no `studentId` to
    // match a person by; ledgers and payments leave it out and use ownPeopleRow instead.
    CollectionSpec structures = backedUpCollection(schoolRow(
        collections::feeStructures, {P::feesView, P::feesViewOwn, P::feesCollect, P::feesManage}, {P::feesManage}));
    structures.sync = feeSync("fee_structure", "structure", std::make_shared<ServerWinsStrategy>());
    structures.recordCheck = decodedRecordCheck<FeeStructure>(feeStructureFromJson);
    // Fee ledgers and payments: school-wide for the fee staff; a parent reads those of their linked
    // students and a student their own, found by the record's `studentId`.
    const auto ownStudentsRow = [](const QString& collection) {
        return backedUpCollection(ownPeopleRow(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage}),
            QStringLiteral("studentId")));
    };
    // The sync spec is assigned whole first and its `upload` set afterwards; in the other order
    // the assignment would wipe the upload function.
    CollectionSpec ledgers = ownStudentsRow(collections::feeLedgers);
    ledgers.sync = feeSync("fee_ledger", "ledger", std::make_shared<NewestTimestampStrategy>());
    ledgers.sync->upload = uploadFeeLedger;
    ledgers.recordCheck = decodedRecordCheck<FeeLedger>(feeLedgerFromJson, feeLedgerAmounts);
    ledgers.references = {{QStringLiteral("studentId"), collections::students},
                          {QStringLiteral("feeStructureId"), collections::feeStructures}};
    // A payment refers to its ledger as well as its student, and the ledger in turn refers to the
    // structure.
    CollectionSpec payments = ownStudentsRow(collections::feePayments);
    payments.sync = feeSync("fee_payment", "payment", std::make_shared<ServerWinsStrategy>());
    payments.sync->upload = uploadFeePayment;
    payments.recordCheck = decodedRecordCheck<FeePayment>(feePaymentFromJson, feePaymentAmount);
    payments.references = {{QStringLiteral("studentId"), collections::students},
                           {QStringLiteral("ledgerId"), collections::feeLedgers}};
    // The three specs are copied into the list at this point, so a change made to `ledgers` or
    // `payments` further down would not reach the result.
    CollectionSpecs specs{structures, ledgers, payments};
    // Fee collection: receipts and the daily receipt counters by the collectors, concessions and the
    // late-fee markers by the fee managers.
    for (const QString& collection : {collections::feeReceipts, collections::feeReceiptSequences})
        specs.push_back(backedUpCollection(
            schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesCollect, P::feesManage})));
    for (const QString& collection : {collections::feeConcessions, collections::feeLateFees})
        specs.push_back(
            backedUpCollection(schoolRow(collection, {P::feesView, P::feesCollect, P::feesManage}, {P::feesManage})));
    return specs;
}

} // namespace morvik
