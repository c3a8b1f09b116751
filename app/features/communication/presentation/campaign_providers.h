#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/campaign_repository.h"

#include <memory>
#include <vector>

namespace morvik {

// The campaigns of the signed-in user over the document database, the outbound queue and the channel
// providers; null without a document database.
extern const Provider<std::shared_ptr<CampaignRepository>> campaignRepositoryProvider;

// The newest campaigns of the school (of every school when empty, for the super administrator only),
// live; the repository's failure is the stream's error.
extern const StreamProviderFamily<std::vector<CommunicationCampaign>, QString> campaignsProvider;

} // namespace morvik
