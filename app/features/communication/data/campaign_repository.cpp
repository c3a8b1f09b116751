/*
 * Stores and watches campaigns and carries them into the outbound queue. A dispatch is handed to a
 * CampaignDispatchRun, which claims the campaign in a transaction, reads its recipients, builds a
 * delivery plan and then alternates between nextChannel and enqueueChannel until finish writes the
 * figures; fail ends it early. A successful dispatch leaves the status at sending. Settle later
 * counts the campaign's queue items and decides whether it becomes sent or failed.
 */
#include "app/features/communication/data/campaign_repository.h"

#include "app/core/async/step_per_turn.h"
#include "app/core/registers/document_pages.h"
#include "app/core/session/require_permission.h"
#include "app/features/communication/data/campaign_recipient_read.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/communication_queue_service.h"
#include "app/features/communication/domain/channel_provider_registry.h"
#include "morvik/platform/clock.h"
#include "app/features/communication/data/communication_collections.h"

namespace morvik {

namespace {

const QString campaignStatusField = QStringLiteral("status");

FailureOr<void> requireCampaignSender(const std::optional<AppUser>& user) {
    return requirePermission(user, {AppPermission::communicationsView, AppPermission::communicationsManage});
}

// One dispatch: the audience read a page per turn, then channel by channel, each after its provider has
// answered, the channel's items queued a batch per turn; the run keeps itself alive until it is over.
class CampaignDispatchRun final : public std::enable_shared_from_this<CampaignDispatchRun> {
public:
    CampaignDispatchRun(const CampaignRepositoryDeps& deps, CommunicationCampaign campaign, CampaignDispatchDone done)
        : deps_(deps), campaign_(std::move(campaign)), done_(std::move(done)),
          document_(deps_.database.collection(collections::communicationCampaigns).doc(campaign_.id)) {}

    // Claims before reading anything, so a refused dispatch costs no audience read. A refusal goes
    // straight to done and leaves the stored status alone, while a failure goes through fail,
    // which writes the failed status.
    void start() {
        const FailureOr<Claim> claimed = claim();
        if (!claimed) return fail(claimed.failure());
        if (claimed->refusal) return done_(*claimed->refusal);
        // Both callbacks share ownership of the reader, which has to outlive this function and
        // last until its result is taken.
        const auto read = std::make_shared<CampaignRecipientRead>(deps_.database, campaign_);
        runStepPerTurn(
            QCoreApplication::instance(), [read] { return read->step(); },
            [run = shared_from_this(), read] { run->resolved(read->result()); });
    }

private:
    struct Claim {
        std::optional<Failure> refusal;
    };

    // Moves the stored status to sending while it is still the given copy's; a refusal otherwise.
    FailureOr<Claim> claim() const {
        std::optional<Failure> refusal;
        const PlatformResult<void> committed = deps_.database.runTransaction([&](Transaction& transaction) {
            // Clears what an earlier attempt may have left, should the body be run more than once.
            refusal.reset();
            const PlatformResult<DocumentSnapshot> snapshot = transaction.get(document_);
            if (!snapshot) return PlatformResult<void>(snapshot.error());
            if (!snapshot->exists()) {
                refusal = NotFoundFailure(QStringLiteral("Campaign not found"));
                // Ends the transaction as a success with nothing written; the outcome travels in
                // refusal instead of as a database error.
                return PlatformResult<void>();
            }
            const DocumentValue* stored = snapshot->data().find(campaignStatusField);
            // A missing, non-text or unknown status counts as draft, so it matches only a copy
            // that is a draft too.
            const CampaignStatus status = stored && stored->isText()
                                              ? findCampaignStatus(stored->toText()).value_or(CampaignStatus::draft)
                                              : CampaignStatus::draft;
            // Of two dispatches from the same draft copy, the first moves the document to sending
            // and the second finds sending against draft and is refused. A failed copy of a failed
            // campaign passes, which is how sending again works.
            if (status != campaign_.status || status == CampaignStatus::sent) {
                refusal = ServerFailure(QStringLiteral("Campaign already dispatched"));
                return PlatformResult<void>();
            }
            // Written in the same transaction as the check, so that no other dispatch can slip in
            // between the two.
            transaction.update(document_, {{campaignStatusField, campaignStatusName(CampaignStatus::sending)}});
            return PlatformResult<void>();
        });
        if (!committed) return failureOf(committed.error());
        return Claim{refusal};
    }

    void resolved(const FailureOr<std::vector<CampaignRecipient>>& recipients) {
        if (!recipients) return fail(recipients.failure());
        // Made once before the first channel, since enqueueChannel and finish both read from it.
        plan_ = CampaignDeliveryPlan::of(campaign_, *recipients);
        nextChannel();
    }

    // Takes one channel per call and is called again when that channel's items are through. With
    // two channels it runs with channel_ at 0, at 1, and at 2, where it finishes.
    void nextChannel() {
        if (channel_ == campaign_.channels.size()) return finish();
        const CommunicationChannel channel = campaign_.channels[channel_++];
        const std::shared_ptr<CommunicationChannelProvider> provider = deps_.registry->providerFor(channel);
        if (!provider) return enqueueChannel(channel);
        // This message carries the campaign's text but no recipient; the addressed messages are
        // the plan's items.
        OutboundMessage message;
        message.channel = channel;
        message.title = campaign_.title;
        message.body = campaign_.body;
        message.schoolId = campaign_.schoolId;
        // The answer's content is not looked at: the channel is queued whatever the result. The
        // run goes on only from this callback, which also keeps it alive meanwhile.
        provider->send(message,
                       [run = shared_from_this(), channel](const SendResult&) { run->enqueueChannel(channel); });
    }

    // The channel's items a batch per turn. A failed enqueue is no error of the dispatch: the item is just
    // not counted, and sending again queues it.
    void enqueueChannel(CommunicationChannel channel) {
        // Shared because the step below is called once per turn and must resume where it stopped.
        // It starts at 0 for each channel, as the plan holds the items of all channels together.
        auto next = std::make_shared<std::size_t>(0);
        runStepPerTurn(
            QCoreApplication::instance(),
            [run = shared_from_this(), channel, next] {
                std::size_t taken = 0;
                auto& items = run->plan_.items;
                // Only items of this channel count towards the limit, while the others are passed
                // over. With 120 items, all of this channel, the turns queue 50, 50 and 20.
                while (*next < items.size() && taken < CampaignRepository::queuedPerTurn) {
                    const CampaignDeliveryPlan::Item& item = items[(*next)++];
                    if (item.message.channel != channel) continue;
                    ++taken;
                    // Counts only a result that holds true; a false leaves the number as it is,
                    // just as a failure does.
                    if (const FailureOr<bool> queued = run->deps_.queue->enqueueKeyed(item.key, item.message);
                        queued && *queued)
                        ++run->queued_;
                }
                return *next >= items.size();
            },
            [run = shared_from_this()] { run->nextChannel(); });
    }

    void finish() {
        DocumentMap withoutAddress;
        DocumentList unreachable;
        for (const CampaignUnreachable& left : plan_.unreachable) {
            DocumentList names;
            for (const CampaignRecipient& recipient : left.recipients)
                names.push_back(recipient.name);
            // The number per channel goes here, while the names and the readable text go into the
            // list beside it.
            withoutAddress.set(communicationChannelName(left.channel), qint64(left.recipients.size()));
            unreachable.push_back(DocumentMap{{QStringLiteral("channel"), communicationChannelName(left.channel)},
                                              {QStringLiteral("text"), left.text()},
                                              {QStringLiteral("names"), names}});
        }
        // These names differ from the ones settle writes, so neither update sets the other's
        // figures. The status is left out on purpose of the claim: it stays sending. Items and
        // queued can differ, as 10 planned items of which 4 were queued give 10 and 4.
        const DocumentMap fields{{QStringLiteral("sentAt"), FieldValue::serverTimestamp()},
                                 {QStringLiteral("stats.queued"), queued_},
                                 {QStringLiteral("stats.items"), qint64(plan_.items.size())},
                                 {QStringLiteral("stats.withoutAddress"), withoutAddress},
                                 {QStringLiteral("stats.unreachable"), unreachable}};
        if (const PlatformResult<void> updated = document_.update(fields); !updated)
            return fail(failureOf(updated.error()));
        // Reached only once the figures are stored, so a caller told of success can find them in
        // the document.
        done_(CampaignDispatched{queued_, plan_.unreachable});
    }

    // The outcome of the status write is dropped, so done hears the original cause even if that
    // write fails too. The cause is wrapped again, so the caller gets its message but not its
    // kind.
    void fail(const Failure& cause) {
        (void)document_.update({{campaignStatusField, campaignStatusName(CampaignStatus::failed)}});
        done_(ServerFailure(cause.message));
    }

    CampaignRepositoryDeps deps_;
    CommunicationCampaign campaign_;
    CampaignDispatchDone done_;
    // Must stay declared after deps_ and campaign_, from which the constructor builds it, because
    // members are initialised in the order of declaration.
    DocumentReference document_;
    CampaignDeliveryPlan plan_;
    std::size_t channel_ = 0;
    qint64 queued_ = 0;
};

bool isCampaignPlatformUser(const std::optional<AppUser>& user) {
    return user && user->role == UserRole::superAdmin;
}

} // namespace

QString CampaignDispatched::unreachableText() const {
    QStringList texts;
    for (const CampaignUnreachable& left : unreachable)
        texts << left.text();
    return texts.join(QStringLiteral("; "));
}

CampaignRepository::CampaignRepository(CampaignRepositoryDeps deps) : deps_(std::move(deps)) {}

Subscription CampaignRepository::watch(const std::optional<QString>& schoolId, CampaignsListener listener) const {
    const bool allSchools = !schoolId || schoolId->isEmpty();
    // The listener is answered before watch returns, with an empty list and not a failure, and the
    // subscription handed back watches nothing.
    if (allSchools && !isCampaignPlatformUser(deps_.user)) {
        listener(std::vector<CommunicationCampaign>{});
        return {};
    }
    Query query = deps_.database.collection(collections::communicationCampaigns);
    if (!allSchools) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    query = query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending).limit(watchedCampaigns);
    // The callback holds copies and nothing of the repository itself. The clock is a plain
    // pointer, so it must outlive the subscription.
    return query.addSnapshotListener(
        [listener = std::move(listener), clock = deps_.clock](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            std::vector<CommunicationCampaign> campaigns;
            campaigns.reserve(static_cast<std::size_t>(snapshot->size()));
            // Taken once, so that all documents of a snapshot are read against the same time.
            const QDateTime now = clock->now();
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<CommunicationCampaign> campaign = communicationCampaignFromDocument(document, now);
                if (!campaign) {
                    listener(ServerFailure(campaign.failure().message));
                    // Leaving here keeps it to one call of the listener per snapshot: either the
                    // whole list or a failure.
                    return;
                }
                campaigns.push_back(std::move(*campaign));
            }
            listener(std::move(campaigns));
        });
}

FailureOr<QString> CampaignRepository::save(const CommunicationCampaign& campaign) const {
    if (FailureOr<void> allowed = requireCampaignSender(deps_.user); !allowed) return allowed.failure();
    const CollectionReference campaigns = deps_.database.collection(collections::communicationCampaigns);
    const DocumentReference document = campaign.id.isEmpty() ? campaigns.doc() : campaigns.doc(campaign.id);
    const PlatformResult<void> written = document.set(communicationCampaignToDocument(campaign), SetOptions::merged());
    if (!written) return failureOf(written.error());
    // For a new campaign this is the only way to learn its id, which dispatch needs.
    return document.id();
}

void CampaignRepository::dispatch(const CommunicationCampaign& campaign, CampaignDispatchDone done) const {
    if (FailureOr<void> allowed = requireCampaignSender(deps_.user); !allowed) return done(allowed.failure());
    if (campaign.id.isEmpty()) return done(ServerFailure(QStringLiteral("Campaign not saved")));
    // The run must be owned by a shared pointer before start, which calls shared_from_this. This
    // temporary owner is gone after the statement; from then on the pending callbacks keep the run
    // alive.
    std::make_shared<CampaignDispatchRun>(deps_, campaign, std::move(done))->start();
}

} // namespace morvik

namespace morvik {

FailureOr<CampaignFigures> CampaignRepository::settle(const CommunicationCampaign& campaign) const {
    if (FailureOr<void> allowed = requireCampaignSender(deps_.user); !allowed) return allowed.failure();
    DocumentPages pages(deps_.database.collection(collections::communicationQueue)
                            .whereEqualTo(QStringLiteral("schoolId"), campaign.schoolId.value_or(QString()))
                            .whereEqualTo(QStringLiteral("message.data.campaignId"), campaign.id));
    CampaignFigures figures;
    const QDateTime now = deps_.clock->now();
    // All pages are read within this one call, without going back to the event loop as a dispatch
    // does. A failed page or an unreadable item returns before the update, so the stored figures
    // stay as they were.
    while (!pages.finished()) {
        const PlatformResult<QuerySnapshot> page = pages.next();
        if (!page) return failureOf(page.error());
        for (const DocumentSnapshot& document : *page) {
            const FailureOr<QueuedMessage> item = queuedMessageFromDocument(document, now);
            if (!item) return ServerFailure(item.failure().message);
            switch (item->status) {
            case DeliveryStatus::sent:
                // A sent item with a simulatedReason counts as simulated only, so the four figures
                // add up to the number of items.
                ++(item->simulatedReason ? figures.simulated : figures.sent);
                break;
            case DeliveryStatus::failed:
            case DeliveryStatus::cancelled:
                ++figures.failed;
                break;
            // Any status not named above counts as waiting and so keeps the campaign from being
            // closed.
            default:
                ++figures.waiting;
            }
        }
    }
    DocumentMap fields{{QStringLiteral("stats.sent"), figures.sent},
                       {QStringLiteral("stats.simulated"), figures.simulated},
                       {QStringLiteral("stats.failed"), figures.failed},
                       {QStringLiteral("stats.waiting"), figures.waiting}};
    // With 8 sent, 2 failed and none waiting the campaign becomes failed. With 1 still waiting, or
    // with 9 sent and 1 simulated, neither branch applies and the stored status is left alone.
    if (figures.waiting == 0 && figures.failed > 0) {
        fields.set(campaignStatusField, campaignStatusName(CampaignStatus::failed));
    } else if (figures.waiting == 0 && figures.simulated == 0) {
        fields.set(campaignStatusField, campaignStatusName(CampaignStatus::sent));
    }
    const PlatformResult<void> updated =
        deps_.database.collection(collections::communicationCampaigns).doc(campaign.id).update(fields);
    if (!updated) return failureOf(updated.error());
    return figures;
}

FailureOr<void> CampaignRepository::settleSending(const QString& schoolId) const {
    if (FailureOr<void> allowed = requireCampaignSender(deps_.user); !allowed) return allowed.failure();
    const PlatformResult<QuerySnapshot> sending =
        deps_.database.collection(collections::communicationCampaigns)
            .whereEqualTo(QStringLiteral("schoolId"), schoolId)
            .whereEqualTo(campaignStatusField, campaignStatusName(CampaignStatus::sending))
            .get();
    if (!sending) return failureOf(sending.error());
    const QDateTime now = deps_.clock->now();
    // Works on the documents already fetched, so settle can change a campaign's status without
    // disturbing the loop. The first failure ends it, and campaigns settled before that keep their
    // new figures.
    for (const DocumentSnapshot& document : *sending) {
        const FailureOr<CommunicationCampaign> campaign = communicationCampaignFromDocument(document, now);
        if (!campaign) return ServerFailure(campaign.failure().message);
        if (FailureOr<CampaignFigures> settled = settle(*campaign); !settled) return settled.failure();
    }
    return {};
}

} // namespace morvik
