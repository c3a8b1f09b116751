#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"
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

using CampaignsListener = std::function<void(const FailureOr<std::vector<CommunicationCampaign>>&)>;
using CampaignDispatchDone = std::function<void(const FailureOr<void>&)>;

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

    explicit CampaignRepository(CampaignRepositoryDeps deps);

    // The newest campaigns by "createdAt", of the school when given; without one only the super
    // administrator sees any. One unreadable document fails the list.
    Subscription watch(const std::optional<QString>& schoolId, CampaignsListener listener) const;
    // Merges the campaign into its document (a new one when its id is empty); gives the document's id.
    // Needs communicationsView or communicationsManage.
    FailureOr<QString> save(const CommunicationCampaign& campaign) const;
    // Queues one message per channel, each after its channel's provider has answered, then marks the
    // campaign sent with the queued count; `done` hears the outcome. Needs communicationsView or
    // communicationsManage.
    void dispatch(const CommunicationCampaign& campaign, CampaignDispatchDone done) const;

private:
    CampaignRepositoryDeps deps_;
};

} // namespace morvik
