/*
 * Tells open complaints from finished ones by exact, case-sensitive status text: "Pending",
 * "resolved" and an empty status all count as open.
 */
#include "app/features/helpdesk/domain/helpdesk_records.h"

#include <algorithm>

namespace morvik {

bool Complaint::isOpen() const {
    return status != QLatin1String("Resolved") && status != QLatin1String("Closed");
}

qsizetype openComplaintCount(const std::vector<Complaint>& complaints) {
    return std::count_if(complaints.begin(), complaints.end(), [](const Complaint& c) { return c.isOpen(); });
}

} // namespace morvik
