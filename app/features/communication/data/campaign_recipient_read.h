#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/registers/document_pages.h"
#include "app/features/communication/domain/campaign_delivery_plan.h"

#include <optional>
#include <vector>

namespace morvik {

// Whom a campaign reaches: the parents linked to the students of its classes and sections, and its users
// (those it names and those of its roles), each once. Reads the school's students, parents and users a page
// of 500 documents per step, so that a school of thousands is read over several turns of the event loop;
// the first failed page fails the read.
class CampaignRecipientRead {
public:
    CampaignRecipientRead(const DocumentDatabase& database, const CommunicationCampaign& campaign);

    // Reads the next page; true once everything is read or a read failed.
    bool step();
    FailureOr<std::vector<CampaignRecipient>> result() const;

private:
    struct Source {
        DocumentPages pages;
        std::vector<DocumentSnapshot> documents;
    };

    std::vector<CampaignRecipient> parentsOfStudents() const;

    CommunicationCampaign campaign_;
    std::optional<Source> students_;
    std::optional<Source> parents_;
    std::optional<Source> users_;
    std::optional<Failure> failure_;
};

} // namespace morvik
