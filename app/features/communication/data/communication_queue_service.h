#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/communication/domain/delivery_outcome.h"
#include "app/features/communication/domain/outbound_message.h"
#include "app/features/communication/domain/send_result.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class Clock;
class CommunicationConfigRepository;
class CommunicationLogRepository;
class EmailService;
class QueuePushMessaging;
class SmsService;
class WhatsAppService;

using QueuedMessagesListener = std::function<void(const FailureOr<std::vector<QueuedMessage>>&)>;

// What the queue works through, and for whom: the signed-in user and the school in effect.
struct CommunicationQueueDeps {
    DocumentDatabase database;
    std::shared_ptr<const CommunicationConfigRepository> config;
    std::shared_ptr<const CommunicationLogRepository> log;
    // Null where no push messaging is available: push items then fail.
    std::shared_ptr<QueuePushMessaging> push;
    std::shared_ptr<const SmsService> sms;
    std::shared_ptr<const EmailService> email;
    std::shared_ptr<const WhatsAppService> whatsapp;
    const Clock* clock = nullptr;
    std::optional<AppUser> user;
    std::optional<QString> schoolId;
};

// The outbound queue in `communication_queue`. An item is sent once: processing claims it in a
// transaction ("processing", the attempt counted, "claimedAt") before it is sent, and a claim older than
// `staleClaimSeconds` belongs to a run that ended, so a later run takes it over as the same attempt. The
// writes of a send are keyed by the item and attempt, so a repeated send rewrites its documents.
class CommunicationQueueService {
public:
    static constexpr qint64 staleClaimSeconds = 300;
    // How many queued or retrying items one `processDue` run reads.
    static constexpr int dueBatchSize = 20;
    static constexpr int watchedItems = 50;

    explicit CommunicationQueueService(CommunicationQueueDeps deps);

    // A new "queued" item; needs communicationsView or communicationsManage.
    FailureOr<QString> enqueue(const OutboundMessage& message) const;
    // The item of the given id queued: new, or again with this message when it failed or was cancelled;
    // true when it was queued, false when it stands as it is (queued, waiting to retry, being sent or sent),
    // so that sending again sends only what did not go. Needs communicationsView or communicationsManage.
    FailureOr<bool> enqueueKeyed(const QString& itemId, const OutboundMessage& message) const;
    // The newest items, of the school when given; without one only the super administrator sees any.
    Subscription watchQueue(const std::optional<QString>& schoolId, QueuedMessagesListener listener) const;
    // Sends one item (not one already sent or being processed); gives how it ended.
    FailureOr<DeliveryOutcome> process(const QString& itemId) const;
    // Takes over the stale claims, then sends the due ones of the 20 oldest queued or retrying items of the
    // school in effect (every school for the super administrator without one); gives how many it
    // processed. A push for no user (a broadcast) fails with its reason. Needs communicationsManage.
    FailureOr<int> processDue() const;
    // Sends a failed or retrying item (or one of a stale claim) now, clearing its next retry time; gives
    // how it ended.
    FailureOr<DeliveryOutcome> retryNow(const QString& itemId) const;
    // How the item stands now (another run may have moved it on); needs communicationsView or
    // communicationsManage.
    FailureOr<DeliveryOutcome> outcomeOf(const QString& itemId) const;
    // Takes a queued, retrying or failed item out of the queue ("cancelled"), so that nothing sends it
    // again; a sent item or one being sent is refused.
    FailureOr<void> cancel(const QString& itemId) const;

private:
    enum class ClaimFrom { dueItem, anyButSentOrClaimed, retry };
    struct Claim {
        QueuedMessage item;
        std::optional<Failure> refusal;
    };

    FailureOr<Claim> claim(const QString& itemId, ClaimFrom from) const;
    FailureOr<DeliveryOutcome> processItem(const QueuedMessage& item) const;
    SendResult dispatch(const QueuedMessage& item) const;
    FailureOr<std::vector<QueuedMessage>> staleClaims() const;
    FailureOr<std::vector<QueuedMessage>> oldestWaiting() const;
    Query scoped(Query query) const;

    CommunicationQueueDeps deps_;
};

} // namespace morvik
