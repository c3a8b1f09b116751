#pragma once

#include "app/core/errors/failure_or.h"
#include "app/features/communication/domain/communication_campaign.h"
#include "morvik/platform/document_value.h"

namespace morvik {

class DocumentSnapshot;

// The document of `communication_campaigns` (its id is the campaign's; no "id" field): the texts, the
// names of the category, channels and status, the lists, "stats", and the dates as timestamps; the
// optional fields only when set.
DocumentMap communicationCampaignToDocument(const CommunicationCampaign& campaign);
// Unknown channel names read `fcm`, an unknown status `draft`; a "createdAt" that is no date reads `now`.
// A text field or list element of another type fails the read.
FailureOr<CommunicationCampaign> communicationCampaignFromDocument(const DocumentSnapshot& document,
                                                                   const QDateTime& now);

} // namespace morvik
