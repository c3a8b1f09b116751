/*
 * Answers sign-in's questions about a user's profile and school from the users, schools and
 * saas_tenants collections. Nothing is kept between calls, so each answer reflects a new read. A
 * failed read or a null database becomes whatever the method's return type can express: a failure,
 * none or unreadable.
 */
#include "app/features/auth/data/tenant_membership_repository_impl.h"

#include "app/core/utils/field_reader.h"

#include "app/core/session/core_collections.h"
#include "morvik/platform/collection_names.h"

#include "morvik/platform/document_database.h"

namespace morvik {

TenantMembershipRepositoryImpl::TenantMembershipRepositoryImpl(std::shared_ptr<DocumentDatabase> documents)
    : documents_(std::move(documents)) {}

FailureOr<SignInProfile> TenantMembershipRepositoryImpl::signInProfile(const QString& uid) {
    if (!documents_) return ServerFailure(QStringLiteral("no document database"));
    const PlatformResult<DocumentSnapshot> profile = documents_->collection(collections::users).doc(uid).get();
    if (!profile) return failureOf(profile.error());
    DocumentFieldReader read(profile->data());
    SignInProfile facts{.schoolId = read.optionalText("schoolId"),
                        .schoolCode = read.optionalText("schoolCode"),
                        .tenantId = read.optionalText("tenantId"),
                        .mustChangePassword = std::nullopt};
    // Absent means no change was asked for; null or a value of another type leaves the flag unknown.
    facts.mustChangePassword =
        profile->contains(QStringLiteral("mustChangePassword")) ? read.optionalFlag("mustChangePassword") : false;
    return facts;
}

// The code is matched as given, so the caller must pass it in upper case. No order is requested,
// so if several documents share a code, whichever the query returns first is used.
std::optional<QString> TenantMembershipRepositoryImpl::schoolIdOfCode(const QString& upperCode) {
    if (!documents_) return std::nullopt;
    const PlatformResult<QuerySnapshot> schools = documents_->collection(collections::schools)
                                                      .whereEqualTo(QStringLiteral("schoolCode"), upperCode)
                                                      .limit(1)
                                                      .get();
    // A failed read of the schools ends the lookup instead of moving on to the tenants, because a
    // school with this code may exist and would take precedence.
    if (!schools) return std::nullopt;
    if (!schools->documents().empty()) return schools->documents().front().id();

    const PlatformResult<QuerySnapshot> tenants = documents_->collection(collections::saasTenants)
                                                      .whereEqualTo(QStringLiteral("schoolCode"), upperCode)
                                                      .limit(1)
                                                      .get();
    if (!tenants || tenants->documents().empty()) return std::nullopt;
    // A tenant document has an id of its own, so the school's id comes from its schoolId field,
    // unlike the school match above, where the document id is the answer.
    return tenants->documents().front().get(QStringLiteral("schoolId")).toText();
}

// Keeps "no restriction recorded" apart from "could not find out": a missing tenant or status
// gives active, while a failed read gives unreadable, leaving the caller to decide what to do.
TenantAccessStatus TenantMembershipRepositoryImpl::tenantStatus(const QString& schoolId) {
    if (!documents_) return TenantAccessStatus::unreadable;
    const PlatformResult<QuerySnapshot> tenants = documents_->collection(collections::saasTenants)
                                                      .whereEqualTo(QStringLiteral("schoolId"), schoolId)
                                                      .limit(1)
                                                      .get();
    if (!tenants) return TenantAccessStatus::unreadable;
    if (tenants->documents().empty()) return TenantAccessStatus::active;
    const DocumentSnapshot& tenant = tenants->documents().front();
    if (!tenant.contains(QStringLiteral("status"))) return TenantAccessStatus::active;
    const DocumentValue status = tenant.get(QStringLiteral("status"));
    // A status that is present but not text, such as a number, is unreadable rather than active,
    // since it may have been meant as a restriction.
    if (!status.isText()) return TenantAccessStatus::unreadable;
    // Both "suspended" and "deleted" block the school. The match is exact, and any other text,
    // such as "trial", counts as active.
    return status.toText() == QLatin1String("suspended") || status.toText() == QLatin1String("deleted")
               ? TenantAccessStatus::suspended
               : TenantAccessStatus::active;
}

} // namespace morvik
