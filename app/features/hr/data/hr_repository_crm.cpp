/*
 * Saves CRM leads under the repository's school, moves a lead to another stage with a note, and
 * streams the newest leads to a listener. Both writes pass requireHrWrite before they touch the
 * database, while the stream needs school-wide reach. A platform error reaches the caller as a
 * ServerFailure carrying its message.
 */
#include "app/features/hr/data/hr_repository.h"

#include "app/core/session/require_permission.h"
#include "app/features/hr/data/crm_lead_form.h"
#include "app/features/hr/domain/crm_lead.h"
#include "app/features/hr/domain/hr_access.h"

#include "morvik/platform/clock.h"
#include "app/features/hr/data/hr_collections.h"

namespace morvik {

namespace {

// Caps the stream in watchLeads: with 151 leads stored, the one with the oldest createdAt is not
// delivered.
constexpr qint64 newestCrmLeads = 150;

} // namespace

FailureOr<QString> HrRepository::saveLead(const CrmLead& lead) {
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), HrArea::crmLeads); !allowed)
        return allowed.failure();
    CrmLead stored = lead;
    stored.schoolId = *school;
    // watchLeads orders by createdAt, so a lead that comes without a valid one is dated now; a
    // valid date is kept when the lead is saved again.
    if (!stored.createdAt.isValid()) stored.createdAt = clock_.now();
    const CollectionReference leads = database_.collection(collections::hrCrmLeads);
    const DocumentReference reference = stored.id.isEmpty() ? leads.doc() : leads.doc(stored.id);
    if (auto written = reference.set(crmLeadToDocument(stored), SetOptions::merged()); !written)
        return ServerFailure(written.error().message());
    return reference.id();
}

// The note joins the stored notes by array union, so a text already among them is not added a
// second time.
FailureOr<void> HrRepository::updateLeadStatus(const QString& id, LeadStatus status, const QString& note) {
    if (auto allowed = requireHrWrite(options_.access.signedInUser(), HrArea::crmLeads); !allowed)
        return allowed.failure();
    const FailureOr<QString> school = this->school();
    if (!school) return school.failure();
    // An update, so a lead that is not stored fails rather than appearing with a stage alone.
    const auto updated = database_.collection(collections::hrCrmLeads)
                             .doc(id)
                             .update({{"status", LeadStatusX::name(status)},
                                      {"notes", FieldValue::arrayUnion({note})},
                                      {"updatedAt", FieldValue::serverTimestamp()}});
    if (!updated) return ServerFailure(updated.error().message());
    return {};
}

// Refusals and read errors arrive through the listener, and a refused call returns an empty
// subscription. The database callback holds the clock by reference, so the clock must outlive the
// subscription.
Subscription HrRepository::watchLeads(HrListener<std::vector<CrmLead>> listener) const {
    const std::optional<AppUser> user = options_.access.signedInUser();
    if (hrListReach(user, HrArea::crmLeads) != HrListReach::schoolWide) {
        listener(requirePermission(user, hrAreaAccess(HrArea::crmLeads).read.front()).failure());
        return Subscription();
    }
    const FailureOr<QString> school = this->school();
    if (!school) {
        listener(school.failure());
        return Subscription();
    }
    return database_.collection(collections::hrCrmLeads)
        .whereEqualTo(QStringLiteral("schoolId"), *school)
        .orderBy(QStringLiteral("createdAt"), Query::Direction::descending)
        .limit(newestCrmLeads)
        .addSnapshotListener(
            [listener = std::move(listener), &clock = clock_](const PlatformResult<QuerySnapshot>& snapshot) {
                if (!snapshot) return listener(ServerFailure(snapshot.error().message()));
                std::vector<CrmLead> leads;
                leads.reserve(static_cast<size_t>(snapshot->size()));
                for (const DocumentSnapshot& document : *snapshot) {
                    FailureOr<CrmLead> lead = crmLeadFromDocument(document, clock);
                    // One unreadable lead fails the whole list, so the listener gets a failure and
                    // not a list with a gap.
                    if (!lead) return listener(lead.failure());
                    leads.push_back(std::move(*lead));
                }
                listener(std::move(leads));
            });
}

} // namespace morvik
