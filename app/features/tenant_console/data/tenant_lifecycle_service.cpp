/*
 * Gates tenant administration behind an operator check, then reads or writes tenant records in the
 * document database. Each public operation here calls requireOperator first and hands back its
 * refusal, so no tenant record is touched before the caller's role is known. School-scoped reads
 * go through documentsWhere, which attaches each document's id; that helper and bootstrapOf make
 * no permission check of their own. Failures travel back as FailureOr values, and nothing is kept
 * between calls beyond the injected dependencies.
 */
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/core/session/core_collections.h"
#include "app/features/school_structure/data/school_structure_collections.h"
#include "app/features/tenant_console/data/tenant_console_collections.h"
#include "morvik/platform/collection_names.h"

#include "app/core/session/app_user.h"
#include "app/core/session/require_permission.h"
#include "app/core/utils/field_reader.h"
#include "app/features/tenant_console/data/tenant_lifecycle_shared.h"
#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/domain/tenant_isolation_verifier.h"

#include "morvik/platform/authentication.h"

#include <algorithm>
#include <array>

namespace morvik {

namespace tenant_lifecycle {

// The id is set after the stored fields are taken, so callers find the document's real id under
// this key even if the record holds an "id" field of its own. schoolAdminPreview relies on it to
// name a branch.
DocumentMap withId(const DocumentSnapshot& document) {
    DocumentMap data = document.data();
    data.set(QStringLiteral("id"), document.id());
    return data;
}

QString textField(const DocumentMap& data, const QString& field) {
    // The UTF-8 buffer is a temporary that lives until the end of this full expression. Keeping
    // the constData pointer in a variable for a later statement would leave it dangling.
    return DocumentFieldReader(data).text(field.toUtf8().constData());
}

PlatformError noSignInService() {
    return PlatformError(errorCodes::failedPrecondition, QStringLiteral("The sign-in service is not available"));
}

} // namespace tenant_lifecycle

using namespace tenant_lifecycle;

namespace {

constexpr qint64 tenantUsersLimit = 100;
// Applies to each query, not to the whole check: six collections for two schools make at most 12
// queries and 600 documents.
constexpr qint64 isolationSampleLimit = 50;

// The collections whose documents must each name exactly one school.
const std::array<QString, 6> isolationCollections{collections::users,          collections::academicYears,
                                                  collections::schoolSettings, collections::saasBranches,
                                                  collections::saasBranding,   collections::saasTenants};

} // namespace

TenantLifecycleService::TenantLifecycleService(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

TenantLifecycleService::~TenantLifecycleService() = default;

// Takes the role from the signed-in user's own users document on each call instead of remembering
// it, so every guarded operation costs one extra read and goes by the role stored at that moment.
FailureOr<void> TenantLifecycleService::requireOperator() const {
    Authentication* authentication = dependencies_.operatorAuthentication;
    // A null client and a client with nobody signed in are treated alike: both ask
    // requirePermission about no user, so the refusal is worded in the same place as for a wrong
    // role.
    if (!authentication || !authentication->currentUser())
        return requirePermission(std::nullopt, AppPermission::platformManage);
    const QString uid = authentication->currentUser()->uid;
    auto profile = dependencies_.documents->collection(collections::users).doc(uid).get();
    // A failed read is reported as itself and not as a denied permission, so the operator can tell
    // a database problem from a missing right.
    if (!profile) return failureOf(profile.error());
    // An absent or unrecognised role leaves operatorUser empty, which is then judged exactly like
    // a signed-out caller.
    const std::optional<UserRole> role = tryUserRoleFromString(textField(profile->data(), QStringLiteral("role")));
    std::optional<AppUser> operatorUser;
    if (role) operatorUser = AppUser{.uid = uid, .role = *role};
    return requirePermission(operatorUser, AppPermission::platformManage);
}

// Samples both schools collection by collection. A document that breaks the rule lowers the
// verdict but does not stop the loop, so the details cover all the collections; a failed read ends
// the check with that failure and gives no partial report. The two ids must differ, because with
// equal ids any document found counts as a leak.
FailureOr<Json> TenantLifecycleService::verifyIsolation(const QString& schoolIdA, const QString& schoolIdB) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    Json details = Json::object();
    bool passed = true;
    for (const QString& collection : isolationCollections) {
        auto a = documentsWhere(collection, schoolIdA, isolationSampleLimit);
        if (!a) return a.failure();
        auto b = documentsWhere(collection, schoolIdB, isolationSampleLimit);
        if (!b) return b.failure();
        // True for an empty sample, so a school with no documents in a collection passes there
        // with a count of 0.
        const auto clean = [](const std::vector<DocumentMap>& documents, const QString& schoolId) {
            return std::all_of(documents.begin(), documents.end(), [&](const DocumentMap& data) {
                return TenantIsolationVerifier::violations(data, schoolId).isEmpty();
            });
        };
        const auto leaks = [](const std::vector<DocumentMap>& documents, const QString& otherSchoolId) {
            return std::any_of(documents.begin(), documents.end(), [&](const DocumentMap& data) {
                return textField(data, schoolIdField) == otherSchoolId;
            });
        };
        // With 3 documents for A and 2 for B, one violation among A's gives {"aCount": 3,
        // "bCount": 2, "ok": false} for this collection and fails the whole result.
        const bool ok = clean(*a, schoolIdA) && clean(*b, schoolIdB) && !leaks(*a, schoolIdB) && !leaks(*b, schoolIdA);
        passed = passed && ok;
        details[toStd(collection)] = {{"aCount", a->size()}, {"bCount", b->size()}, {"ok", ok}};
    }
    return Json{{"schoolA", toStd(schoolIdA)}, {"schoolB", toStd(schoolIdB)}, {"passed", passed}, {"details", details}};
}

FailureOr<QString> TenantLifecycleService::createBranch(const QString& tenantId, const QString& schoolId,
                                                        const QString& code, const QString& name,
                                                        const std::optional<QString>& academicSession) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    // Branches added here are never headquarters; that flag is set by the provisioning documents,
    // and schoolAdminPreview uses it to pick the branch it opens.
    DocumentMap branch{{"tenantId", tenantId}, {"schoolId", schoolId}, {"code", code},
                       {"name", name},         {"active", true},       {"isHeadquarters", false}};
    // Without a session the key is left out altogether instead of being stored as an empty value.
    if (academicSession) branch.set("academicSession", *academicSession);
    branch.set("studentCount", 0);
    branch.set("teacherCount", 0);
    branch.set("createdAt", serverTime());
    // Calling doc() without an argument yields a reference with a fresh id before anything is
    // written, which is why the id can be returned without reading the branch back.
    const DocumentReference document = dependencies_.documents->collection(collections::saasBranches).doc();
    if (auto written = document.set(branch); !written) return failureOf(written.error());
    return document.id();
}

FailureOr<std::optional<DocumentMap>> TenantLifecycleService::getBootstrap(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return bootstrapOf(tenantId);
}

// Does the reading for getBootstrap without checking the operator, so a caller must have done that
// already.
FailureOr<std::optional<DocumentMap>> TenantLifecycleService::bootstrapOf(const QString& tenantId) const {
    auto document = dependencies_.documents->collection(collections::saasTenantBootstrap).doc(tenantId).get();
    if (!document) return failureOf(document.error());
    // A missing record is a successful answer holding no value; only a failed read is a failure.
    // Callers have to test both levels.
    if (!document->exists()) return std::optional<DocumentMap>();
    return std::optional<DocumentMap>(withId(*document));
}

FailureOr<std::vector<DocumentMap>> TenantLifecycleService::listTenantUsers(const QString& schoolId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return documentsWhere(collections::users, schoolId, tenantUsersLimit);
}

FailureOr<std::vector<DocumentMap>> TenantLifecycleService::listTenantBranches(const QString& schoolId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    return documentsWhere(collections::saasBranches, schoolId, std::nullopt);
}

// Runs one equality query on the school id, without a permission check. An absent limit means
// every match is fetched, and no sort order is requested, so callers must not rely on the order of
// the result.
FailureOr<std::vector<DocumentMap>> TenantLifecycleService::documentsWhere(const QString& collection,
                                                                           const QString& schoolId,
                                                                           std::optional<qint64> limit) const {
    Query query = dependencies_.documents->collection(collection).whereEqualTo(schoolIdField, schoolId);
    if (limit) query = query.limit(*limit);
    auto snapshot = query.get();
    if (!snapshot) return failureOf(snapshot.error());
    std::vector<DocumentMap> documents;
    for (const DocumentSnapshot& document : *snapshot)
        documents.push_back(withId(document));
    return documents;
}

// Follows the tenant record to its school and then to that school's branches, gathering only
// names, codes and ids. No sign-in changes hands, and nothing is written.
FailureOr<TenantSchoolPreview> TenantLifecycleService::schoolAdminPreview(const QString& tenantId) const {
    if (auto allowed = requireOperator(); !allowed) return allowed.failure();
    auto document = dependencies_.documents->collection(collections::saasTenants).doc(tenantId).get();
    if (!document) return failureOf(document.error());
    if (!document->exists()) return ServerFailure(QStringLiteral("Tenant not found"));
    // The typed reader can refuse a malformed record; that failure is passed on before any branch
    // is queried.
    auto read = saasTenantFromDocument(document->id(), document->data());
    if (!read) return read.failure();
    const SaasTenant& tenant = *read;
    auto branches = documentsWhere(collections::saasBranches, tenant.schoolId, std::nullopt);
    if (!branches) return branches.failure();
    TenantSchoolPreview preview{tenant.displayName, tenant.schoolCode, tenant.schoolId, tenant.id, std::nullopt};
    // With branches B1 (unflagged) and B2 (headquarters) this finds B2, whatever their order.
    const auto headquarters = std::find_if(branches->begin(), branches->end(), [](const DocumentMap& branch) {
        return DocumentFieldReader(branch).flag("isHeadquarters");
    });
    if (headquarters != branches->end()) {
        preview.branchId = textField(*headquarters, QStringLiteral("id"));
    } else if (!branches->empty()) {
        // When no branch is flagged, the first one returned stands in. With no branches at all,
        // branchId stays empty and the preview still succeeds.
        preview.branchId = textField(branches->front(), QStringLiteral("id"));
    }
    return preview;
}

} // namespace morvik
