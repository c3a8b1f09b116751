/*
 * Loads the data behind a tenant's detail page and turns its documents into display text.
 * loadTenantDetail gathers bootstrap, users and branches; the title, subtitle and credential
 * functions then read single fields through documentText. That function answers a missing field
 * with an empty string, which its callers test to choose a fallback.
 */
#include "app/features/tenant_console/presentation/tenant_detail_view_model.h"

#include "app/core/utils/number_text.h"
#include "app/features/tenant_console/data/saas_repository.h"
#include "app/features/tenant_console/data/tenant_lifecycle_service.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

// Reads step by step and returns the first failure, so the caller does not get a half-filled page
// after an error. A tenant that is not found is no failure: the result then holds the bootstrap
// with no users or branches.
FailureOr<TenantDetailData> loadTenantDetail(const SaasRepository& repository, const TenantLifecycleService& service,
                                             const QString& tenantId) {
    auto tenant = repository.getTenant(tenantId);
    if (!tenant) return tenant.failure();
    auto bootstrap = service.getBootstrap(tenantId);
    if (!bootstrap) return bootstrap.failure();
    TenantDetailData data{.bootstrap = *bootstrap};
    // The outer result succeeded but may hold no tenant, and without one there is no schoolId to
    // list users and branches by.
    if (!*tenant) return data;
    auto users = service.listTenantUsers((*tenant)->schoolId);
    if (!users) return users.failure();
    auto branches = service.listTenantBranches((*tenant)->schoolId);
    if (!branches) return branches.failure();
    data.users = std::move(users).value();
    data.branches = std::move(branches).value();
    return data;
}

// Types other than text, boolean, integer and real give an empty string, just like a missing key,
// so a caller cannot tell the two apart.
QString documentText(const DocumentMap& data, const QString& key) {
    const DocumentValue* value = data.find(key);
    if (!value) return {};
    switch (value->type()) {
    case DocumentValue::Type::text:
        return value->toText();
    case DocumentValue::Type::boolean:
        return value->toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case DocumentValue::Type::integer:
        return QString::number(value->toInteger());
    case DocumentValue::Type::real:
        return numberText(value->toNumber());
    default:
        return {};
    }
}

QString tenantUserTitle(const DocumentMap& user) {
    const QString email = documentText(user, QStringLiteral("email"));
    return email.isEmpty() ? documentText(user, QStringLiteral("id")) : email;
}

QString tenantUserSubtitle(const DocumentMap& user) {
    QString branch = documentText(user, QStringLiteral("branchId"));
    if (branch.isEmpty()) branch = QStringLiteral("—");
    return documentText(user, QStringLiteral("role")) + QStringLiteral(" · branch ") + branch +
           QStringLiteral(" · school ") + documentText(user, QStringLiteral("schoolId"));
}

QString tenantBranchSubtitle(const DocumentMap& branch) {
    // A branch without the flag counts as active, as the branch record reads it.
    const QString active = documentText(branch, QStringLiteral("active"));
    // Comparing the text means that a boolean false and a stored text "false" both count as
    // inactive.
    return documentText(branch, QStringLiteral("code")) +
           (active == QStringLiteral("false") ? QStringLiteral(" · Inactive") : QStringLiteral(" · Active"));
}

bool isHeadquartersBranch(const DocumentMap& branch) {
    return DocumentFieldReader(branch).flag("isHeadquarters");
}

// The first headquarters branch wins, otherwise the first branch of the list; nullopt means there
// are no branches. A chosen branch without an id gives an empty string, not nullopt.
std::optional<QString> previewBranchId(const std::vector<DocumentMap>& branches) {
    for (const DocumentMap& branch : branches)
        if (isHeadquartersBranch(branch)) return documentText(branch, QStringLiteral("id"));
    if (!branches.empty()) return documentText(branches.front(), QStringLiteral("id"));
    return std::nullopt;
}

// The school code of the bootstrap takes precedence and the tenant's own fills in when it is
// empty. The email has no such fallback and may be empty.
TenantCredentials TenantCredentials::of(const DocumentMap& bootstrap, const SaasTenant& tenant) {
    const QString code = documentText(bootstrap, QStringLiteral("schoolCode"));
    return {.email = documentText(bootstrap, QStringLiteral("adminEmail")),
            .schoolCode = code.isEmpty() ? tenant.schoolCode : code,
            .tenantId = tenant.id,
            .schoolId = tenant.schoolId};
}

QStringList TenantCredentials::lines() const {
    return {QStringLiteral("Email: ") + email, QStringLiteral("School Code: ") + schoolCode,
            QStringLiteral("Tenant ID: ") + tenantId, QStringLiteral("School ID: ") + schoolId};
}

// One arg call with three values replaces the markers in a single pass, so a "%2" inside the email
// would stay as it is.
QString TenantCredentials::clipboardText() const {
    return QStringLiteral("Email: %1\nSchool Code: %2\nTenant: %3").arg(email, schoolCode, tenantId);
}

QStringList tenantSummaryLines(const SaasTenant& tenant) {
    return {QStringLiteral("Storage: ") + fixedText(tenant.storageUsedMb, 1) + QStringLiteral(" MB"),
            QStringLiteral("Session: ") + tenant.currentAcademicSession.value_or(QStringLiteral("—")),
            QStringLiteral("Timezone: ") + tenant.timezone,
            QStringLiteral("Status: ") + tenantStatusLabel(tenant.status)};
}

// Names the school by its display name when no admin email is known, so the question does not show
// an empty line.
QString schoolAdminPreviewQuestion(const SaasTenant& tenant, const QString& adminEmail) {
    const QString who = adminEmail.isEmpty() ? tenant.displayName : adminEmail;
    return QStringLiteral("This opens the school as its School Admin sees it, as a preview:\n%1\n\n"
                          "You stay signed in as SuperAdmin and no password is used. "
                          "End the preview with \"Exit preview\" on the school dashboard.")
        .arg(who);
}

} // namespace morvik
