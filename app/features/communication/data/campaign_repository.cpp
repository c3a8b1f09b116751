#include "app/features/communication/data/campaign_repository.h"

#include "app/core/session/require_permission.h"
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

Json campaignTextsJson(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

// The message of one channel: the campaign's text and audience, for everyone, with its data map.
OutboundMessage campaignMessage(const CommunicationCampaign& campaign, CommunicationChannel channel) {
    OutboundMessage message;
    message.channel = channel;
    message.category = campaign.category;
    message.title = campaign.title;
    message.body = campaign.body;
    message.schoolId = campaign.schoolId;
    message.audience = CommunicationAudience::all;
    message.data = Json{{"campaignId", toStd(campaign.id)},
                        {"priority", toStd(campaign.priority)},
                        {"roles", campaignTextsJson(campaign.audienceRoles)},
                        {"classIds", campaignTextsJson(campaign.classIds)},
                        {"sectionIds", campaignTextsJson(campaign.sectionIds)},
                        {"userIds", campaignTextsJson(campaign.userIds)}};
    message.priority = 0;
    message.maxRetries = 3;
    return message;
}

// One dispatch, channel by channel: each provider answers later, so the run keeps itself alive until the
// campaign is marked sent or failed.
class CampaignDispatchRun final : public std::enable_shared_from_this<CampaignDispatchRun> {
public:
    CampaignDispatchRun(const CampaignRepositoryDeps& deps, CommunicationCampaign campaign, CampaignDispatchDone done)
        : deps_(deps), campaign_(std::move(campaign)), done_(std::move(done)),
          document_(deps_.database.collection(collections::communicationCampaigns).doc(campaign_.id)) {}

    void start() {
        const FailureOr<Claim> claimed = claim();
        if (!claimed) return fail(claimed.failure());
        if (claimed->refusal) return done_(*claimed->refusal);
        nextChannel();
    }

private:
    struct Claim {
        std::optional<Failure> refusal;
    };

    // Moves the stored status to sending while it is still the given copy's; a refusal otherwise.
    FailureOr<Claim> claim() const {
        std::optional<Failure> refusal;
        const PlatformResult<void> committed = deps_.database.runTransaction([&](Transaction& transaction) {
            refusal.reset();
            const PlatformResult<DocumentSnapshot> snapshot = transaction.get(document_);
            if (!snapshot) return PlatformResult<void>(snapshot.error());
            if (!snapshot->exists()) {
                refusal = NotFoundFailure(QStringLiteral("Campaign not found"));
                return PlatformResult<void>();
            }
            const DocumentValue* stored = snapshot->data().find(campaignStatusField);
            const CampaignStatus status = stored && stored->isText()
                                              ? findCampaignStatus(stored->toText()).value_or(CampaignStatus::draft)
                                              : CampaignStatus::draft;
            if (status != campaign_.status) {
                refusal = ServerFailure(QStringLiteral("Campaign already dispatched"));
                return PlatformResult<void>();
            }
            transaction.update(document_, {{campaignStatusField, campaignStatusName(CampaignStatus::sending)}});
            return PlatformResult<void>();
        });
        if (!committed) return failureOf(committed.error());
        return Claim{refusal};
    }

    void nextChannel() {
        if (next_ == campaign_.channels.size()) return finish();
        const CommunicationChannel channel = campaign_.channels[next_++];
        OutboundMessage message = campaignMessage(campaign_, channel);
        const std::shared_ptr<CommunicationChannelProvider> provider = deps_.registry->providerFor(channel);
        if (!provider) return enqueue(message);
        provider->send(message, [run = shared_from_this(), message](const SendResult&) { run->enqueue(message); });
    }

    // A failed enqueue is no error of the dispatch: the message is just not counted.
    void enqueue(const OutboundMessage& message) {
        if (deps_.queue->enqueue(message)) ++queued_;
        nextChannel();
    }

    void finish() {
        const DocumentMap fields{{campaignStatusField, campaignStatusName(CampaignStatus::sent)},
                                 {QStringLiteral("sentAt"), FieldValue::serverTimestamp()},
                                 {QStringLiteral("stats"), DocumentMap{{QStringLiteral("queued"), queued_}}}};
        if (const PlatformResult<void> updated = document_.update(fields); !updated)
            return fail(failureOf(updated.error()));
        done_(FailureOr<void>());
    }

    void fail(const Failure& cause) {
        (void)document_.update({{campaignStatusField, campaignStatusName(CampaignStatus::failed)}});
        done_(ServerFailure(cause.message));
    }

    CampaignRepositoryDeps deps_;
    CommunicationCampaign campaign_;
    CampaignDispatchDone done_;
    DocumentReference document_;
    std::size_t next_ = 0;
    qint64 queued_ = 0;
};

bool isCampaignPlatformUser(const std::optional<AppUser>& user) {
    return user && user->role == UserRole::superAdmin;
}

} // namespace

CampaignRepository::CampaignRepository(CampaignRepositoryDeps deps) : deps_(std::move(deps)) {}

Subscription CampaignRepository::watch(const std::optional<QString>& schoolId, CampaignsListener listener) const {
    const bool allSchools = !schoolId || schoolId->isEmpty();
    if (allSchools && !isCampaignPlatformUser(deps_.user)) {
        listener(std::vector<CommunicationCampaign>{});
        return {};
    }
    Query query = deps_.database.collection(collections::communicationCampaigns);
    if (!allSchools) query = query.whereEqualTo(QStringLiteral("schoolId"), *schoolId);
    query = query.orderBy(QStringLiteral("createdAt"), Query::Direction::descending).limit(watchedCampaigns);
    return query.addSnapshotListener(
        [listener = std::move(listener), clock = deps_.clock](const PlatformResult<QuerySnapshot>& snapshot) {
            if (!snapshot) {
                listener(failureOf(snapshot.error()));
                return;
            }
            std::vector<CommunicationCampaign> campaigns;
            campaigns.reserve(static_cast<std::size_t>(snapshot->size()));
            const QDateTime now = clock->now();
            for (const DocumentSnapshot& document : *snapshot) {
                FailureOr<CommunicationCampaign> campaign = communicationCampaignFromDocument(document, now);
                if (!campaign) {
                    listener(ServerFailure(campaign.failure().message));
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
    return document.id();
}

void CampaignRepository::dispatch(const CommunicationCampaign& campaign, CampaignDispatchDone done) const {
    if (FailureOr<void> allowed = requireCampaignSender(deps_.user); !allowed) return done(allowed.failure());
    if (campaign.id.isEmpty()) return done(ServerFailure(QStringLiteral("Campaign not saved")));
    std::make_shared<CampaignDispatchRun>(deps_, campaign, std::move(done))->start();
}

} // namespace morvik
