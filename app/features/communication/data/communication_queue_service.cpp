/*
 * Stores outbound messages as documents and moves them from queued through processing to sent,
 * retrying, failed or cancelled. The sending paths (process, retryNow and processDue) share one
 * route: claim marks the item in a transaction, processItem has dispatch pick the channel, and
 * then processItem stores the result and drops the claim. Claim and cancel decide inside a
 * transaction on the status they read there, which keeps two runs from taking the same item. The
 * attempt number, counted at the claim, drives both the retry limit and the keys handed to the
 * channels. Permission is checked in the public calls, so the private steps rely on their callers
 * for it.
 */
#include "app/features/communication/data/communication_queue_service.h"

#include "app/core/session/require_permission.h"
#include "app/core/utils/console.h"
#include "app/features/communication/data/channel_services.h"
#include "app/features/communication/data/communication_config_repository.h"
#include "app/features/communication/data/communication_date.h"
#include "app/features/communication/data/communication_log_repository.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/domain/queue_push_messaging.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

namespace morvik {

namespace {

const QString queueStatusField = QStringLiteral("status");
const QString queueCreatedAtField = QStringLiteral("createdAt");
const QString queueClaimedAtField = QStringLiteral("claimedAt");
const QString queueSchoolField = QStringLiteral("schoolId");

// The gate of the calls that concern one item. processDue works through many items and asks for
// communicationsManage itself.
FailureOr<void> requireQueueSender(const std::optional<AppUser>& user) {
    return requirePermission(user, {AppPermission::communicationsView, AppPermission::communicationsManage});
}

bool isPlatformUser(const std::optional<AppUser>& user) {
    return user && user->role == UserRole::superAdmin;
}

// A claim of a run that ended: older than the stale age, or (left by a run that wrote none) without a time.
bool isStaleClaim(const DocumentSnapshot& document, const QDateTime& now) {
    const DocumentValue* claimedAt = document.data().find(queueClaimedAtField);
    const std::optional<QDateTime> time = claimedAt ? readCommunicationDate(*claimedAt) : std::nullopt;
    // The comparison is strict: with 300 seconds, a claim of 09:00:00 still holds at 09:05:00 and
    // is stale at 09:05:01.
    return !time || *time < now.addSecs(-CommunicationQueueService::staleClaimSeconds);
}

bool isDue(const QueuedMessage& item, const QDateTime& now) {
    // An item without a retry time is due at once, and one whose time is exactly now is due too.
    return !item.nextRetryAt || *item.nextRetryAt <= now;
}

QString queueAttemptKey(const QueuedMessage& item) {
    // Item "a1" on attempt 2 gives "a1_2". The claim must have counted the attempt before this is
    // called, or the key would be that of the attempt before.
    return item.id + QLatin1Char('_') + QString::number(item.attempts);
}

// The local date-time as the console shows it: "2026-06-01 09:00:30.000".
QString queueConsoleTime(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

FailureOr<std::vector<QueuedMessage>> queueItemsOf(const QuerySnapshot& snapshot, const QDateTime& now) {
    std::vector<QueuedMessage> items;
    items.reserve(static_cast<std::size_t>(snapshot.size()));
    for (const DocumentSnapshot& document : snapshot) {
        FailureOr<QueuedMessage> item = queuedMessageFromDocument(document, now);
        // One unreadable document fails the whole list, so callers get either every item of the
        // snapshot or a failure, never a shortened list.
        if (!item) return ServerFailure(item.failure().message);
        items.push_back(std::move(*item));
    }
    return items;
}

} // namespace

CommunicationQueueService::CommunicationQueueService(CommunicationQueueDeps deps) : deps_(std::move(deps)) {}

FailureOr<QString> CommunicationQueueService::enqueue(const OutboundMessage& message) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    // The id is made here, before the write, so the item can carry it and the caller gets it back
    // for process, outcomeOf or cancel.
    const DocumentReference document = deps_.database.collection(collections::communicationQueue).doc();
    QueuedMessage item;
    item.id = document.id();
    item.message = message;
    item.status = DeliveryStatus::queued;
    item.createdAt = deps_.clock->now();
    if (const PlatformResult<void> written = document.set(queuedMessageToDocument(item)); !written)
        return failureOf(written.error());
    return item.id;
}

// The caller's id makes repeated calls meet on one document. Reading and writing in one
// transaction means that of two calls with the same new id, one queues the item and the other
// finds it standing and gives false.
FailureOr<bool> CommunicationQueueService::enqueueKeyed(const QString& itemId, const OutboundMessage& message) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    const DocumentReference document = deps_.database.collection(collections::communicationQueue).doc(itemId);
    const QDateTime now = deps_.clock->now();
    bool queued = false;
    std::optional<Failure> unreadable;
    const PlatformResult<void> committed = deps_.database.runTransaction([&](Transaction& transaction) {
        // The results live outside the transaction body, so each run of the body resets them;
        // otherwise a repeated run could report what an earlier one decided.
        queued = false;
        unreadable.reset();
        const PlatformResult<DocumentSnapshot> snapshot = transaction.get(document);
        if (!snapshot) return PlatformResult<void>(snapshot.error());
        QueuedMessage item;
        // A document that exists without any fields is treated like a missing one and filled as a
        // new item.
        if (snapshot->exists() && !snapshot->data().isEmpty()) {
            FailureOr<QueuedMessage> stored = queuedMessageFromDocument(*snapshot, now);
            if (!stored) {
                // Returning success here ends the transaction without a write; the reason travels
                // out in unreadable, apart from the errors of the store.
                unreadable = ServerFailure(stored.failure().message);
                return PlatformResult<void>();
            }
            if (stored->status != DeliveryStatus::failed && stored->status != DeliveryStatus::cancelled)
                return PlatformResult<void>();
            // The stored id, createdAt and attempts are kept. An item that failed on attempt 3
            // keeps its place by age, and its next claim is attempt 4 with a new key, so it does
            // not rewrite the documents of attempt 3. As the count goes on, a limit of 3 makes a
            // failure of attempt 4 final at once.
            item = std::move(*stored);
            item.lastError.reset();
            item.nextRetryAt.reset();
        } else {
            item.id = itemId;
            item.createdAt = now;
        }
        item.message = message;
        item.status = DeliveryStatus::queued;
        transaction.set(document, queuedMessageToDocument(item));
        queued = true;
        return PlatformResult<void>();
    });
    if (!committed) return failureOf(committed.error());
    if (unreadable) return *unreadable;
    return queued;
}

Subscription CommunicationQueueService::watchQueue(const std::optional<QString>& schoolId,
                                                   QueuedMessagesListener listener) const {
    // An empty school id counts as none, so it cannot be used as a filter by mistake.
    const bool allSchools = !schoolId || schoolId->isEmpty();
    if (allSchools && !isPlatformUser(deps_.user)) {
        // The listener is still called once, before this returns, so that a screen waiting for its
        // first list gets an empty one. No query is made, and the subscription returned is an
        // empty one.
        listener(std::vector<QueuedMessage>{});
        return {};
    }
    Query query = deps_.database.collection(collections::communicationQueue);
    if (!allSchools) query = query.whereEqualTo(queueSchoolField, *schoolId);
    return query.orderBy(queueCreatedAtField, Query::Direction::descending)
        .limit(watchedItems)
        .addSnapshotListener(
            [listener = std::move(listener), clock = deps_.clock](const PlatformResult<QuerySnapshot>& snapshot) {
                if (!snapshot) {
                    listener(failureOf(snapshot.error()));
                    return;
                }
                listener(queueItemsOf(*snapshot, clock->now()));
            });
}

// Unlike processDue, this does not look at the retry time: a retrying item is sent even when its
// time is still ahead. The outer failure of the claim means the store failed, the refusal that the
// item's state forbids sending; the caller gets both as a failure.
FailureOr<DeliveryOutcome> CommunicationQueueService::process(const QString& itemId) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    FailureOr<Claim> claimed = claim(itemId, ClaimFrom::anyButSentOrClaimed);
    if (!claimed) return claimed.failure();
    if (claimed->refusal) return *claimed->refusal;
    return processItem(claimed->item);
}

FailureOr<DeliveryOutcome> CommunicationQueueService::retryNow(const QString& itemId) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    // Differs from process only in the kind of claim, which also removes the stored retry time.
    FailureOr<Claim> claimed = claim(itemId, ClaimFrom::retry);
    if (!claimed) return claimed.failure();
    if (claimed->refusal) return *claimed->refusal;
    return processItem(claimed->item);
}

// Reads without claiming, so it changes nothing, and the answer may be out of date as soon as
// another run moves the item on.
FailureOr<DeliveryOutcome> CommunicationQueueService::outcomeOf(const QString& itemId) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    const PlatformResult<DocumentSnapshot> snapshot =
        deps_.database.collection(collections::communicationQueue).doc(itemId).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return NotFoundFailure(QStringLiteral("Queue item not found"));
    FailureOr<QueuedMessage> item = queuedMessageFromDocument(*snapshot, deps_.clock->now());
    if (!item) return ServerFailure(item.failure().message);
    return deliveryOutcomeOf(*item);
}

// Runs in a transaction against the same document as claim. If the claim commits first, cancel
// sees "processing" and refuses; if cancel commits first, a due claim sees "cancelled" and
// refuses.
FailureOr<void> CommunicationQueueService::cancel(const QString& itemId) const {
    if (FailureOr<void> allowed = requireQueueSender(deps_.user); !allowed) return allowed.failure();
    const DocumentReference document = deps_.database.collection(collections::communicationQueue).doc(itemId);
    const QDateTime now = deps_.clock->now();
    std::optional<Failure> refusal;
    const PlatformResult<void> committed = deps_.database.runTransaction([&](Transaction& transaction) {
        refusal.reset();
        const PlatformResult<DocumentSnapshot> snapshot = transaction.get(document);
        if (!snapshot) return PlatformResult<void>(snapshot.error());
        if (!snapshot->exists() || snapshot->data().isEmpty()) {
            refusal = NotFoundFailure(QStringLiteral("Queue item not found"));
            return PlatformResult<void>();
        }
        FailureOr<QueuedMessage> item = queuedMessageFromDocument(*snapshot, now);
        if (!item) {
            refusal = ServerFailure(item.failure().message);
        } else if (item->status == DeliveryStatus::sent) {
            // A stale claim passes this test, so an item left behind by a run that ended can still
            // be cancelled.
            refusal = ServerFailure(QStringLiteral("Queue item already sent"));
        } else if (item->status == DeliveryStatus::processing && !isStaleClaim(*snapshot, now)) {
            refusal = ServerFailure(QStringLiteral("Queue item is being processed"));
        }
        if (refusal) return PlatformResult<void>();
        // Removing the claim time and the retry time leaves no trace of a pending send on the
        // cancelled item. lastError is not touched and still tells why an earlier attempt failed.
        transaction.update(document, DocumentMap{{queueStatusField, deliveryStatusName(DeliveryStatus::cancelled)},
                                                 {QStringLiteral("nextRetryAt"), FieldValue::deleteField()},
                                                 {queueClaimedAtField, FieldValue::deleteField()}});
        return PlatformResult<void>();
    });
    if (!committed) return failureOf(committed.error());
    if (refusal) return *refusal;
    return {};
}

FailureOr<int> CommunicationQueueService::processDue() const {
    if (FailureOr<void> allowed = requirePermission(deps_.user, AppPermission::communicationsManage); !allowed)
        return allowed.failure();
    int processed = 0;
    // Claims and sends the items one after another. The lists were read outside a transaction, so
    // they only name candidates; claim reads each item again and decides. A failure of the store
    // ends the run and is returned in place of the count, though items handled before it keep
    // their new status.
    const auto processAll = [&](const std::vector<QueuedMessage>& items, bool dueTest) -> FailureOr<void> {
        for (const QueuedMessage& item : items) {
            // The clock is read for each item, as sending the earlier ones takes time. Stale items
            // skip this test: process can claim an item whose retry time is still ahead, and its
            // takeover must not wait for that.
            if (dueTest && !isDue(item, deps_.clock->now())) continue;
            FailureOr<Claim> claimed = claim(item.id, ClaimFrom::dueItem);
            if (!claimed) return claimed.failure();
            // Another run took it first or moved it on.
            if (claimed->refusal) continue;
            if (FailureOr<DeliveryOutcome> outcome = processItem(claimed->item); !outcome) return outcome.failure();
            // Counts attempts carried through, whatever their outcome: an item that ended as
            // retrying or failed counts like a sent one.
            ++processed;
        }
        return {};
    };
    // Each of the two lists holds up to 20 items, so one call can process up to 40. The waiting
    // items are read only after the stale ones are done, so the second list shows the statuses the
    // first round left.
    FailureOr<std::vector<QueuedMessage>> stale = staleClaims();
    if (!stale) return stale.failure();
    if (FailureOr<void> done = processAll(*stale, false); !done) return done.failure();
    FailureOr<std::vector<QueuedMessage>> waiting = oldestWaiting();
    if (!waiting) return waiting.failure();
    if (FailureOr<void> done = processAll(*waiting, true); !done) return done.failure();
    return processed;
}

Query CommunicationQueueService::scoped(Query query) const {
    // Only a platform user without a school reads across schools. For anyone else the school
    // filter is set even when no school is known, so a missing school never widens the query.
    if (isPlatformUser(deps_.user) && (!deps_.schoolId || deps_.schoolId->isEmpty())) return query;
    return query.whereEqualTo(queueSchoolField, deps_.schoolId.value_or(QString()));
}

// Finds the items still marked "processing" whose claim is too old, longest held first. The cutoff
// is the one isStaleClaim uses, and claim tests it again before taking an item over.
FailureOr<std::vector<QueuedMessage>> CommunicationQueueService::staleClaims() const {
    const QDateTime now = deps_.clock->now();
    const PlatformResult<QuerySnapshot> snapshot =
        scoped(deps_.database.collection(collections::communicationQueue))
            .whereEqualTo(queueStatusField, deliveryStatusName(DeliveryStatus::processing))
            .whereLessThan(queueClaimedAtField, Timestamp::fromDateTime(now.addSecs(-staleClaimSeconds)))
            .orderBy(queueClaimedAtField)
            .limit(dueBatchSize)
            .get();
    if (!snapshot) return failureOf(snapshot.error());
    return queueItemsOf(*snapshot, now);
}

// Oldest first by creation, so new items do not push in front of older ones. The query does not
// look at the retry time; processDue does that for each item.
FailureOr<std::vector<QueuedMessage>> CommunicationQueueService::oldestWaiting() const {
    const QDateTime now = deps_.clock->now();
    const PlatformResult<QuerySnapshot> snapshot =
        scoped(deps_.database.collection(collections::communicationQueue))
            .whereIn(queueStatusField,
                     {deliveryStatusName(DeliveryStatus::queued), deliveryStatusName(DeliveryStatus::retrying)})
            .orderBy(queueCreatedAtField)
            .limit(dueBatchSize)
            .get();
    if (!snapshot) return failureOf(snapshot.error());
    return queueItemsOf(*snapshot, now);
}

// Takes an item for sending, or says why not. A failure means the transaction did not commit; a
// refusal means it ran but wrote nothing, and then the item of the result is not to be used. Sent
// items and live claims are refused for every kind of claim, and dueItem adds that the item must
// be waiting and due.
FailureOr<CommunicationQueueService::Claim> CommunicationQueueService::claim(const QString& itemId,
                                                                             ClaimFrom from) const {
    const DocumentReference document = deps_.database.collection(collections::communicationQueue).doc(itemId);
    const QDateTime now = deps_.clock->now();
    Claim claimed;
    const PlatformResult<void> committed = deps_.database.runTransaction([&](Transaction& transaction) {
        // A repeated run of the body must not keep the refusal of an earlier one, or an item
        // claimed by the last run would be reported as refused.
        claimed.refusal.reset();
        const PlatformResult<DocumentSnapshot> snapshot = transaction.get(document);
        if (!snapshot) return PlatformResult<void>(snapshot.error());
        if (!snapshot->exists() || snapshot->data().isEmpty()) {
            claimed.refusal = NotFoundFailure(QStringLiteral("Queue item not found"));
            return PlatformResult<void>();
        }
        FailureOr<QueuedMessage> item = queuedMessageFromDocument(*snapshot, now);
        if (!item) {
            claimed.refusal = ServerFailure(item.failure().message);
            return PlatformResult<void>();
        }
        // Being stale lets an item past both the "being processed" and the "not due" refusals
        // below, as its status is neither queued nor retrying.
        const bool stale = item->status == DeliveryStatus::processing && isStaleClaim(*snapshot, now);
        if (item->status == DeliveryStatus::sent) {
            claimed.refusal = ServerFailure(QStringLiteral("Queue item already sent"));
        } else if (item->status == DeliveryStatus::processing && !stale) {
            claimed.refusal = ServerFailure(QStringLiteral("Queue item is being processed"));
        } else if (from == ClaimFrom::dueItem && !stale &&
                   ((item->status != DeliveryStatus::queued && item->status != DeliveryStatus::retrying) ||
                    !isDue(*item, now))) {
            claimed.refusal = ServerFailure(QStringLiteral("Queue item is not due"));
        }
        if (claimed.refusal) return PlatformResult<void>();
        // A stale claim is the same attempt again: its send rewrites the documents of that attempt.
        if (!stale) ++item->attempts;
        item->status = DeliveryStatus::processing;
        // The new claim time also renews a stale claim, so the next run sees a live one and keeps
        // off for another 300 seconds.
        DocumentMap fields{{queueStatusField, deliveryStatusName(DeliveryStatus::processing)},
                           {QStringLiteral("attempts"), item->attempts},
                           {queueClaimedAtField, Timestamp::fromDateTime(now)}};
        if (from == ClaimFrom::retry) fields.set(QStringLiteral("nextRetryAt"), FieldValue::deleteField());
        transaction.update(document, fields);
        claimed.item = std::move(*item);
        return PlatformResult<void>();
    });
    if (!committed) return failureOf(committed.error());
    return claimed;
}

// Expects an item that claim has just returned: the updates below are plain writes that do not
// check the status again. If one of them fails, the item stays "processing" until its claim is
// stale and a later run takes it over.
FailureOr<DeliveryOutcome> CommunicationQueueService::processItem(const QueuedMessage& item) const {
    const FailureOr<CommunicationConfig> config = deps_.config->getConfig(item.message.schoolId);
    // A config that cannot be read does not stop the send; the default limits then apply.
    const CommunicationRateLimits limits = (config ? *config : CommunicationConfig::defaults()).rateLimits;
    const SendResult result = dispatch(item);
    const DocumentReference document = deps_.database.collection(collections::communicationQueue).doc(item.id);
    // Read after the send, so the wait before a retry counts from the end of the attempt, however
    // long it took.
    const QDateTime now = deps_.clock->now();
    if (result.success) {
        // sentAt is set by the server, not by the local clock. Deleting lastError and, after a
        // real send, "simulated" clears what earlier attempts may have left on the item.
        const DocumentMap fields{
            {queueStatusField, deliveryStatusName(DeliveryStatus::sent)},
            {QStringLiteral("sentAt"), FieldValue::serverTimestamp()},
            {QStringLiteral("providerMessageId"),
             result.providerMessageId ? DocumentValue(*result.providerMessageId) : DocumentValue()},
            {QStringLiteral("simulated"), result.simulatedReason ? DocumentValue(*result.simulatedReason)
                                                                 : DocumentValue(FieldValue::deleteField())},
            {QStringLiteral("lastError"), FieldValue::deleteField()},
            {queueClaimedAtField, FieldValue::deleteField()}};
        if (const PlatformResult<void> updated = document.update(fields); !updated) return failureOf(updated.error());
        return DeliveryOutcome{.status = DeliveryStatus::sent, .simulatedReason = result.simulatedReason};
    }
    const qint64 attempt = item.attempts;
    const QString error = result.lastError.value_or(QStringLiteral("unknown"));
    // The wait grows with the attempt. With 3 retries at most and a backoff of 60 seconds, a
    // failure of attempt 1 waits 60 seconds, one of attempt 2 waits 120, and one of attempt 3 is
    // final: the limit counts all attempts, the first included.
    if (attempt < limits.maxRetries) {
        const QDateTime next = now.addSecs(limits.retryBackoffSeconds * attempt);
        const DocumentMap fields{{queueStatusField, deliveryStatusName(DeliveryStatus::retrying)},
                                 {QStringLiteral("lastError"), error},
                                 {QStringLiteral("nextRetryAt"), Timestamp::fromDateTime(next)},
                                 {queueClaimedAtField, FieldValue::deleteField()}};
        if (const PlatformResult<void> updated = document.update(fields); !updated) return failureOf(updated.error());
        Console::writeLine(QStringLiteral("[Queue] retry %1 attempt=%2 next=%3 err=%4")
                               .arg(item.id, QString::number(attempt), queueConsoleTime(next),
                                    result.lastError.value_or(QStringLiteral("null"))));
        return DeliveryOutcome{.status = DeliveryStatus::retrying, .error = error, .nextRetryAt = next};
    }
    // The entry first: should the program stop before the status is stored, the repeated attempt
    // rewrites the same entry.
    CommunicationLog entry;
    // Attempt 3 of item "a1" is logged as "a1_3_failed", so the final failure has an id of its own
    // beside the plain attempt key handed to the channel.
    entry.id = queueAttemptKey(item) + QStringLiteral("_failed");
    entry.channel = item.message.channel;
    entry.category = item.message.category;
    entry.status = DeliveryStatus::failed;
    entry.title = item.message.title;
    entry.body = item.message.body;
    entry.createdAt = now;
    entry.schoolId = item.message.schoolId;
    entry.userId = item.message.userId;
    entry.recipientAddress = item.message.recipientAddress;
    entry.error = result.lastError;
    entry.attempts = attempt;
    (void)deps_.log->writeLog(entry);
    // Reached even when the log entry could not be written, since its result is dropped: a failing
    // log must not leave the item claimed. The status "failed" keeps later runs of processDue off
    // the item.
    const DocumentMap fields{{queueStatusField, deliveryStatusName(DeliveryStatus::failed)},
                             {QStringLiteral("lastError"), error},
                             {queueClaimedAtField, FieldValue::deleteField()}};
    if (const PlatformResult<void> updated = document.update(fields); !updated) return failureOf(updated.error());
    return DeliveryOutcome{.status = DeliveryStatus::failed, .error = error};
}

// Turns the item into a call of its channel's service. What is missing from the message comes back
// as a failed result, so processItem treats it like any failed send: the attempt counts and the
// item is retried up to the limit.
SendResult CommunicationQueueService::dispatch(const QueuedMessage& item) const {
    const OutboundMessage& message = item.message;
    const ChannelSendContext context{message.category, message.recipientName, message.schoolId, message.userId,
                                     queueAttemptKey(item)};
    switch (message.channel) {
    case CommunicationChannel::sms:
        if (!message.recipientAddress) return SendResult::fail(QStringLiteral("Missing phone number"));
        return deps_.sms->send(*message.recipientAddress, message.body, context);
    case CommunicationChannel::email:
        if (!message.recipientAddress) return SendResult::fail(QStringLiteral("Missing email address"));
        return deps_.email->send(*message.recipientAddress, message.title, message.body, context);
    case CommunicationChannel::whatsapp:
        if (!message.recipientAddress) return SendResult::fail(QStringLiteral("Missing WhatsApp phone"));
        return deps_.whatsapp->send(*message.recipientAddress, message.title, message.body, context,
                                    message.templateId);
    case CommunicationChannel::fcm:
        break;
    }
    // Only push items get here, as the other channels return inside the switch. push is the one
    // service that may be null, so it is tested before use.
    if (!deps_.push) return SendResult::fail(QStringLiteral("Push messaging is not available"));
    // Nothing sends a push to a whole audience: an item for no user fails rather than waiting for ever.
    if (!message.userId) return SendResult::fail(QStringLiteral("A push needs a recipient user"));
    // The first key is the same for all attempts of an item, the second changes with each: attempt
    // 2 of "a1" passes "q_a1" and "a1_2".
    return deps_.push->sendToUser(*message.userId, message.title, message.body, message.category, message.schoolId,
                                  message.data, PushSendKeys{QStringLiteral("q_") + item.id, queueAttemptKey(item)});
}

} // namespace morvik
