/*
 * Reads the tenant console's tenants, branches, domains, branding and usage events from the
 * document database and writes all of them but the tenants. Reads turn snapshots into records,
 * once or at each change for a listener, and hand on a failure in place of the data. Writes first
 * ask mayWrite, then build a field map and store it. The domain steps share updateDomain and carry
 * a domain from pending through verifying and verified to active. Usage events can be watched or
 * summed up per school.
 */
#include "app/features/tenant_console/data/saas_repository.h"

#include "app/core/session/core_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"

#include "app/core/session/require_permission.h"
#include "morvik/platform/clock.h"

#include <algorithm>
#include <numeric>

namespace morvik {

namespace {

constexpr qint64 usageWatchLimit = 200;
constexpr qint64 usageSummaryLimit = 500;
constexpr qint64 sslPlaceholderLifetimeSeconds = 7'776'000; // 90 days

// Builds every record of a snapshot; one that fails to read fails the whole list.
template <class Record, class Build>
FailureOr<std::vector<Record>> recordsOf(const PlatformResult<QuerySnapshot>& snapshot, Build build) {
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<Record> records;
    records.reserve(static_cast<std::size_t>(snapshot->size()));
    for (const auto& document : *snapshot) {
        FailureOr<Record> record = build(document);
        if (!record) return record.failure();
        records.push_back(std::move(*record));
    }
    return records;
}

FailureOr<SaasTenant> tenantOf(const DocumentSnapshot& document) {
    return saasTenantFromDocument(document.id(), document.data());
}
FailureOr<SaasBranch> branchOf(const DocumentSnapshot& document) {
    return saasBranchFromDocument(document.id(), document.data());
}
FailureOr<SaasDomain> domainOf(const DocumentSnapshot& document) {
    return saasDomainFromDocument(document.id(), document.data());
}
FailureOr<SaasUsageEvent> usageOf(const DocumentSnapshot& document) {
    return saasUsageEventFromDocument(document.data());
}

// Sorts the positions and moves each record once: moving the records themselves through
// std::stable_sort makes GCC 12 warn, wrongly, that their optional texts may be uninitialized.
template <class Record> void sortBy(std::vector<Record>& records, QString Record::*field) {
    // For the names C, A, B the positions become 1, 2, 0. The comparator reads the records through
    // them, so no record may be moved before the sort is done. Equal texts keep their order, and
    // QString's < compares code units, so "Zoo" comes before "ant".
    std::vector<std::size_t> order(records.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return records[a].*field < records[b].*field; });
    std::vector<Record> sorted;
    sorted.reserve(records.size());
    for (std::size_t position : order)
        sorted.push_back(std::move(records[position]));
    records = std::move(sorted);
}

// A name not yet in the object counts as 0: adding 2.5 and then 1.5 under one name leaves 4.
void addTo(Json& sums, const QString& key, double value) {
    const std::string name = key.toStdString();
    sums[name] = (sums.contains(name) ? sums[name].get<double>() : 0.0) + value;
}

} // namespace

// The database, the clock and newUuid are used as given and must be set; only currentUser may be
// left empty.
SaasRepository::SaasRepository(std::shared_ptr<DocumentDatabase> documents, std::shared_ptr<const Clock> clock,
                               std::function<QString()> newUuid, std::function<std::optional<AppUser>()> currentUser)
    : documents_(std::move(documents)), clock_(std::move(clock)), newUuid_(std::move(newUuid)),
      currentUser_(std::move(currentUser)) {}

// Every write comes through here before it touches the database. The user is asked for anew each
// time, so a change of user counts from the next write on; without a currentUser function the
// check is made for no user.
FailureOr<void> SaasRepository::mayWrite() const {
    return requirePermission(currentUser_ ? currentUser_() : std::nullopt, AppPermission::platformManage);
}

Subscription SaasRepository::watchTenants(SaasListener<std::vector<SaasTenant>> listener) const {
    // The callback holds the listener but no pointer to this repository, so it does not need the
    // repository object to stay alive.
    return documents_->collection(collections::saasTenants)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            auto tenants = recordsOf<SaasTenant>(snapshot, tenantOf);
            if (tenants) {
                // Filtered after building, so a deleted tenant that cannot be read still fails the
                // list.
                std::erase_if(*tenants,
                              [](const SaasTenant& tenant) { return tenant.status == TenantStatus::deleted; });
                sortBy(*tenants, &SaasTenant::displayName);
            }
            listener(tenants);
        });
}

// Three outcomes: a failure, an empty optional when no such document exists, or the tenant, which
// may be a deleted one.
FailureOr<std::optional<SaasTenant>> SaasRepository::getTenant(const QString& tenantId) const {
    auto snapshot = documents_->collection(collections::saasTenants).doc(tenantId).get();
    if (!snapshot) return failureOf(snapshot.error());
    if (!snapshot->exists()) return std::optional<SaasTenant>();
    auto tenant = tenantOf(*snapshot);
    if (!tenant) return tenant.failure();
    return std::optional<SaasTenant>(std::move(*tenant));
}

FailureOr<Json> SaasRepository::platformAnalytics() const {
    auto tenants = recordsOf<SaasTenant>(documents_->collection(collections::saasTenants).get(), tenantOf);
    if (!tenants) return tenants.failure();
    auto branches = recordsOf<SaasBranch>(documents_->collection(collections::saasBranches).get(), branchOf);
    if (!branches) return branches.failure();
    const auto withStatus = [&](TenantStatus status) {
        return std::count_if(tenants->begin(), tenants->end(),
                             [status](const SaasTenant& tenant) { return tenant.status == status; });
    };
    // Deleted tenants count in the total and in the storage too: 120 MB from an active and 30 MB
    // from a deleted tenant make 150.
    double storage = 0;
    for (const auto& tenant : *tenants)
        storage += tenant.storageUsedMb;
    Json figures = Json::object();
    figures["totalTenants"] = tenants->size();
    figures["activeTenants"] = withStatus(TenantStatus::active);
    figures["suspendedTenants"] = withStatus(TenantStatus::suspended);
    figures["deletedTenants"] = withStatus(TenantStatus::deleted);
    figures["totalBranches"] = branches->size();
    figures["storageUsedMb"] = storage;
    return figures;
}

Subscription SaasRepository::watchBranches(SaasListener<std::vector<SaasBranch>> listener) const {
    return documents_->collection(collections::saasBranches)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            auto branches = recordsOf<SaasBranch>(snapshot, branchOf);
            if (branches) sortBy(*branches, &SaasBranch::name);
            listener(branches);
        });
}

FailureOr<QString> SaasRepository::saveBranch(const SaasBranch& branch) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    const auto collection = documents_->collection(collections::saasBranches);
    // An empty id means a new branch: doc() without a name gives a reference with an id of its
    // own, which is returned at the end so the caller learns it.
    const bool isNew = branch.id.isEmpty();
    const DocumentReference document = isNew ? collection.doc() : collection.doc(branch.id);
    DocumentMap data = saasBranchToDocument(branch);
    if (isNew) data.set("createdAt", FieldValue::serverTimestamp());
    if (auto result = document.set(data, SetOptions::merged()); !result) return failureOf(result.error());
    return document.id();
}

FailureOr<void> SaasRepository::setBranchActive(const QString& branchId, bool active) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    // Names these two fields alone, so the branch's other fields are not written back from a copy
    // that may be out of date.
    return asFailureOr(documents_->collection(collections::saasBranches)
                           .doc(branchId)
                           .update({{"active", active}, {"updatedAt", FieldValue::serverTimestamp()}}));
}

Subscription SaasRepository::watchDomains(SaasListener<std::vector<SaasDomain>> listener) const {
    return documents_->collection(collections::saasDomains)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            // Domains keep the snapshot's order, whereas tenants and branches are sorted.
            listener(recordsOf<SaasDomain>(snapshot, domainOf));
        });
}

FailureOr<QString> SaasRepository::addDomain(const SaasDomain& domain) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    const auto collection = documents_->collection(collections::saasDomains);
    const bool isNew = domain.id.isEmpty();
    const DocumentReference document = isNew ? collection.doc() : collection.doc(domain.id);
    const QString token = domain.verificationToken.value_or(newUuid_());
    DocumentMap data = saasDomainToDocument(domain);
    data.set("verificationToken", token);
    // A record given with the domain wins. Otherwise a token that starts 3f2a9c4e-71b0 gives
    // morvik-verify=3f2a9c4e-71b, from its first 12 characters.
    data.set("verificationRecord",
             domain.verificationRecord.value_or(QStringLiteral("morvik-verify=") + token.left(12)));
    // Set after the conversion so that it replaces what the domain held: an added domain starts as
    // pending, also when it came with an id.
    data.set("status", domainStatusName(DomainStatus::pending));
    data.set("sslStatus", QStringLiteral("pending"));
    if (isNew) data.set("createdAt", FieldValue::serverTimestamp());
    if (auto result = document.set(data, SetOptions::merged()); !result) return failureOf(result.error());
    return document.id();
}

// The three status steps below go through here, so their permission check lies in one place. The
// map is taken by value so that updatedAt can be added, replacing one the caller may have set.
FailureOr<void> SaasRepository::updateDomain(const QString& domainId, DocumentMap fields) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    fields.set("updatedAt", FieldValue::serverTimestamp());
    return asFailureOr(documents_->collection(collections::saasDomains).doc(domainId).update(fields));
}

FailureOr<void> SaasRepository::markDomainVerifying(const QString& domainId) const {
    return updateDomain(domainId, {{"status", domainStatusName(DomainStatus::verifying)}});
}

// No step reads the stored status, so the order verifying, verified, active is up to the caller.
// verifiedAt is the server's time, not this machine's.
FailureOr<void> SaasRepository::markDomainVerified(const QString& domainId) const {
    return updateDomain(domainId, {{"status", domainStatusName(DomainStatus::verified)},
                                   {"verifiedAt", FieldValue::serverTimestamp()},
                                   {"sslStatus", "provisioning_placeholder"}});
}

FailureOr<void> SaasRepository::activateDomainSslPlaceholder(const QString& domainId) const {
    // This step only writes fields and requests no certificate. The expiry is the clock's time
    // plus 90 days: from 1 January 00:00 UTC that is 1 April in a common year.
    const QDateTime expires = clock_->now().addSecs(sslPlaceholderLifetimeSeconds);
    return updateDomain(domainId, {{"status", domainStatusName(DomainStatus::active)},
                                   {"sslStatus", "active_placeholder"},
                                   {"sslProvider", "managed_placeholder"},
                                   {"sslExpiresAt", Timestamp::fromDateTime(expires)}});
}

// Branding is looked up with the tenant's id as document id. The listener gets a failure, an empty
// optional when nothing is stored, or the branding.
Subscription SaasRepository::watchBranding(const QString& tenantId,
                                           SaasListener<std::optional<SaasBranding>> listener) const {
    return documents_->collection(collections::saasBranding)
        .doc(tenantId)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<DocumentSnapshot>& snapshot) {
            if (!snapshot) return listener(failureOf(snapshot.error()));
            if (!snapshot->exists()) return listener(std::optional<SaasBranding>());
            auto branding = saasBrandingFromDocument(snapshot->id(), snapshot->data());
            if (!branding) return listener(branding.failure());
            listener(std::optional<SaasBranding>(std::move(*branding)));
        });
}

FailureOr<void> SaasRepository::saveBranding(const SaasBranding& branding) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    // Falls back to the tenant's id, under which watchBranding looks; a branding with another id
    // is stored where that watch does not see it.
    const QString id = branding.id.isEmpty() ? branding.tenantId : branding.id;
    return asFailureOr(documents_->collection(collections::saasBranding)
                           .doc(id)
                           .set(saasBrandingToDocument(branding), SetOptions::merged()));
}

FailureOr<void> SaasRepository::recordUsage(const SaasUsageEvent& event) const {
    if (auto allowed = mayWrite(); !allowed) return allowed.failure();
    auto added = documents_->collection(collections::saasUsageEvents).add(saasUsageEventToDocument(event));
    if (!added) return failureOf(added.error());
    return {};
}

Subscription SaasRepository::watchUsage(const std::optional<QString>& schoolId,
                                        SaasListener<std::vector<SaasUsageEvent>> listener) const {
    Query query = documents_->collection(collections::saasUsageEvents);
    // A missing or empty school id watches the events of all schools, still no more than 200.
    if (schoolId && !schoolId->isEmpty()) query = query.whereEqualTo("schoolId", *schoolId);
    return query.limit(usageWatchLimit)
        .addSnapshotListener([listener = std::move(listener)](const PlatformResult<QuerySnapshot>& snapshot) {
            listener(recordsOf<SaasUsageEvent>(snapshot, usageOf));
        });
}

FailureOr<Json> SaasRepository::schoolUsageSummary(const QString& schoolId) const {
    auto events = recordsOf<SaasUsageEvent>(documents_->collection(collections::saasUsageEvents)
                                                .whereEqualTo("schoolId", schoolId)
                                                .limit(usageSummaryLimit)
                                                .get(),
                                            usageOf);
    if (!events) return events.failure();
    Json totals = Json::object();
    Json byBranch = Json::object();
    Json byUser = Json::object();
    for (const auto& event : *events) {
        // Totals are kept per metric, whereas the branch and user sums run across metrics: 3 of
        // one metric and 2 of another for the same branch make 5 under that branch. An event
        // without a branch or a user is left out of that sum but stays in the totals.
        addTo(totals, usageMetricName(event.metric), event.value);
        if (event.branchId) addTo(byBranch, *event.branchId, event.value);
        if (event.userId) addTo(byUser, *event.userId, event.value);
    }
    Json summary = Json::object();
    summary["schoolId"] = schoolId.toStdString();
    // A count of 500 means that the limit was reached, so there may be more events than were
    // summed.
    summary["eventCount"] = events->size();
    summary["totals"] = std::move(totals);
    summary["byBranch"] = std::move(byBranch);
    summary["byUser"] = std::move(byUser);
    return summary;
}

} // namespace morvik
