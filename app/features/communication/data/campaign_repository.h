#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
#include "app/features/communication/domain/campaign_delivery_plan.h"
#include "app/features/communication/domain/communication_campaign.h"
#include "morvik/platform/document_database.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace morvik {

class Clock;
class CommunicationQueueService;
struct ChannelProviderRegistry;

// What a dispatch queued: how many items, and who of each channel could not be reached.
struct CampaignDispatched {
    qint64 queued = 0;
    std::vector<CampaignUnreachable> unreachable;

    // "5 parents have no mobile number; 2 parents have no e-mail address", empty when everyone was reached.
    QString unreachableText() const;
};

// How a campaign's queue items stand.
struct CampaignFigures {
    qint64 sent = 0;
    qint64 simulated = 0;
    qint64 failed = 0;
    // Queued, waiting to retry or being sent.
    qint64 waiting = 0;

    bool operator==(const CampaignFigures&) const = default;
};

using CampaignsListener = std::function<void(const FailureOr<std::vector<CommunicationCampaign>>&)>;
using CampaignDispatchDone = std::function<void(const FailureOr<CampaignDispatched>&)>;

// What campaigns are kept in and sent through, and for whom: the signed-in user.
struct CampaignRepositoryDeps {
    DocumentDatabase database;
    std::shared_ptr<const CommunicationQueueService> queue;
    std::shared_ptr<const ChannelProviderRegistry> registry;
    const Clock* clock = nullptr;
    std::optional<AppUser> user;
};

// The campaigns in `communication_campaigns`, dispatched into the outbound queue. A campaign is dispatched
// once: its stored status moves to sending only while it is still the status of the copy given.
class CampaignRepository {
public:
    static constexpr int watchedCampaigns = 50;
    // How many items one turn of the event loop queues.
    static constexpr std::size_t queuedPerTurn = 50;

    explicit CampaignRepository(CampaignRepositoryDeps deps);

    // The newest campaigns by "createdAt", of the school when given; without one only the super
    // administrator sees any. One unreadable document fails the list.
    Subscription watch(const std::optional<QString>& schoolId, CampaignsListener listener) const;
    // Merges the campaign into its document (a new one when its id is empty); gives the document's id.
    // Needs communicationsView or communicationsManage.
    FailureOr<QString> save(const CommunicationCampaign& campaign) const;
    // Resolves the campaign's audience into its recipients and queues one item per recipient and channel
    // with that recipient's address, each channel's after its provider has answered, a batch per turn of
    // the event loop; the campaign stays sending with the queued count and who could not be reached, until
    // `settle` finds its items sent. Sending again (a campaign that is sending or failed) queues only the
    // items that are missing or failed. `done` hears the outcome. Needs communicationsView or
    // communicationsManage.
    void dispatch(const CommunicationCampaign& campaign, CampaignDispatchDone done) const;
    // Counts the campaign's queue items into its figures ("sent", "simulated", "failed", "waiting" in
    // "stats") and marks it sent once every item is sent, failed once none waits and one failed.
    FailureOr<CampaignFigures> settle(const CommunicationCampaign& campaign) const;
    // Settles every sending campaign of the school.
    FailureOr<void> settleSending(const QString& schoolId) const;

private:
    CampaignRepositoryDeps deps_;
};

} // namespace morvik
