#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/presentation/widgets/class_section_choice.h"
#include "app/core/registers/document_pages.h"

#include <memory>
#include <optional>
#include <vector>

namespace morvik {

// Whom a campaign can be addressed to besides roles: the school's classes, sections and users by name.
struct CampaignAudience {
    std::vector<NamedChoice> classes;  // by display order, then name
    std::vector<NamedChoice> sections; // "<class> – <section>", in the classes' order
    std::vector<NamedChoice> users;    // "<first> <last> (<role>)", by name
};

// Reads a school's audience a page of 500 documents per step, so a school of thousands of users is read
// over several turns of the event loop; the first failed page fails the read. Without a school there is
// nobody to pick.
class CampaignAudienceRead {
public:
    CampaignAudienceRead(const DocumentDatabase& database, std::optional<QString> schoolId);

    // Reads the next page; true once everything is read or a read failed.
    bool step();
    FailureOr<CampaignAudience> result() const;

private:
    struct Source {
        DocumentPages pages;
        std::vector<DocumentSnapshot> documents;
    };

    std::vector<Source> sources_; // classes, sections, users
    std::size_t current_ = 0;
    std::optional<Failure> failure_;
};

} // namespace morvik
