#pragma once

#include "app/core/state/provider_container.h"
#include "app/features/communication/data/campaign_repository.h"

#include <memory>

namespace morvik {

// The campaigns of the signed-in user over the document database, the outbound queue and the channel
// providers; null without a document database.
extern const Provider<std::shared_ptr<CampaignRepository>> campaignRepositoryProvider;

} // namespace morvik
