/*
 * Turns a finished provisioning plan into the list of documents that make up a new school, without
 * writing any of them. tenantProvisioningDocuments is the entry point: it calls one builder per
 * record and pairs each result with its collection and document id. The records refer to each
 * other through ids already fixed in the plan, so they can be built in any order and still agree.
 * The account uids must be in the plan beforehand, because they decide whether users documents are
 * included.
 */
#include "app/features/tenant_console/data/tenant_provisioning_documents.h"

#include "morvik/platform/collection_names.h"

#include "app/features/tenant_console/domain/saas_records.h"
#include "app/features/tenant_console/domain/school_configuration_engine.h"
#include "app/features/tenant_console/domain/tenant_role_templates.h"

#include <QtCore/QTime>

namespace morvik {

namespace {

// These three values go into both the tenant record and the school settings, whatever country the
// request names. Sharing the constants keeps the two records in agreement.
const QString timezone = QStringLiteral("Asia/Kolkata");
const QString locale = QStringLiteral("en_IN");
const QString currency = QStringLiteral("INR");

// An absent text still leaves its key in the record, holding an empty value, unlike a field that
// is omitted.
DocumentValue optionalText(const std::optional<QString>& text) {
    return text ? DocumentValue(*text) : DocumentValue();
}

// Midnight is taken in the time zone of the machine running this code. At UTC+5:30, 1 April is
// stored as the instant 31 March 18:30 UTC.
Timestamp localMidnight(const QDate& date) {
    return Timestamp::fromDateTime(QDateTime(date, QTime(0, 0)));
}

// Returns a text, not a yes or no: the fallback when the text is empty or only whitespace,
// otherwise the text exactly as given. Trimming serves the test alone, so " x " comes back with
// its spaces.
QString isBlankOr(const QString& text, const QString& fallback) {
    return text.trimmed().isEmpty() ? fallback : text;
}

// The school's and the branch's e-mail: the request's, else the administrator's sign-in e-mail.
QString contactEmail(const TenantProvisioningPlan& plan) {
    return isBlankOr(plan.request.email, plan.adminEmail);
}

// The link to the tenant is stored on both sides: tenantId here and schoolId on the tenant record,
// which the status changes follow to reach this document.
DocumentMap school(const TenantProvisioningPlan& plan) {
    const TenantProvisionRequest& r = plan.request;
    return {{"schoolCode", plan.schoolCode},
            {"schoolName", plan.schoolName},
            {"board", r.board},
            {"address", r.address},
            {"city", r.city},
            {"state", r.state},
            {"country", r.country},
            {"pincode", r.pincode},
            {"phone", r.phone},
            {"email", contactEmail(plan)},
            {"principalName", isBlankOr(r.principalName, QStringLiteral("Principal"))},
            {"logoUrl", nullptr},
            {"active", true},
            {"tenantId", plan.tenantId},
            {"createdAt", FieldValue::serverTimestamp()}};
}

// A tenant starts out active with activatedAt already set, so provisioning needs no separate
// activation. primaryEmail is the administrator's sign-in address even when the request gives the
// school another contact e-mail.
DocumentMap tenant(const TenantProvisioningPlan& plan) {
    return {{"schoolId", plan.schoolId},
            {"schoolCode", plan.schoolCode},
            {"displayName", plan.schoolName},
            {"status", tenantStatusName(TenantStatus::active)},
            {"slug", plan.slug},
            {"primaryEmail", plan.adminEmail},
            {"primaryPhone", plan.request.phone},
            {"currentAcademicSession", plan.academicSession},
            {"timezone", timezone},
            {"locale", locale},
            {"currency", currency},
            {"createdBy", optionalText(plan.request.createdBy)},
            {"storageUsedMb", 0},
            {"usageSnapshot", DocumentMap()},
            {"onboardingComplete", true},
            {"activatedAt", FieldValue::serverTimestamp()},
            {"createdAt", FieldValue::serverTimestamp()},
            {"updatedAt", FieldValue::serverTimestamp()}};
}

// The one branch created with isHeadquarters true, which makes it the branch schoolAdminPreview
// prefers over any added later. Its id is also the school's default branch and the branch of the
// provisioned users.
DocumentMap headquarters(const TenantProvisioningPlan& plan) {
    const TenantProvisionRequest& r = plan.request;
    return {{"tenantId", plan.tenantId},
            {"schoolId", plan.schoolId},
            {"code", "HQ"},
            {"name", plan.schoolName + QStringLiteral(" — HQ")},
            {"city", r.city},
            {"state", r.state},
            {"phone", r.phone},
            {"email", contactEmail(plan)},
            {"principalName", r.principalName},
            {"active", true},
            {"isHeadquarters", true},
            {"academicSession", plan.academicSession},
            {"studentCount", 0},
            {"teacherCount", 0},
            {"createdAt", FieldValue::serverTimestamp()},
            {"updatedAt", FieldValue::serverTimestamp()}};
}

// The year's name is the same academicSession text that the tenant, branch and settings records
// carry, so a change to its format has to reach all of them.
DocumentMap academicYear(const TenantProvisioningPlan& plan) {
    return {{"schoolId", plan.schoolId},
            {"tenantId", plan.tenantId},
            {"name", plan.academicSession},
            {"startDate", localMidnight(plan.academicYear.start)},
            {"endDate", localMidnight(plan.academicYear.end)},
            {"active", true},
            {"isCurrent", true},
            {"createdAt", FieldValue::serverTimestamp()}};
}

// The request supplies two colours for three fields, so the accent colour also serves as the
// secondary one. Every header text starts as the school's name, and the image links start empty.
DocumentMap branding(const TenantProvisioningPlan& plan) {
    const QString& name = plan.schoolName;
    return {{"tenantId", plan.tenantId},
            {"schoolId", plan.schoolId},
            {"logoUrl", nullptr},
            {"appIconUrl", nullptr},
            {"splashScreenUrl", nullptr},
            {"appName", name},
            {"primaryColor", plan.request.primaryColor},
            {"accentColor", plan.request.accentColor},
            {"secondaryColor", plan.request.accentColor},
            {"themeMode", "system"},
            {"emailFromName", name},
            // The name is text, not markup: "A & B School" must not break the footer.
            {"emailFooterHtml",
             QStringLiteral("<p>© ") + name.toHtmlEscaped() + QStringLiteral(" · Powered by Morvik ERP</p>")},
            {"whatsappHeaderText", name},
            {"invoiceHeaderText", name},
            {"certificateHeaderText", name},
            {"reportHeaderText", name},
            {"invoiceFooterText", "Thank you for your payment."},
            {"createdAt", FieldValue::serverTimestamp()},
            {"updatedAt", FieldValue::serverTimestamp()}};
}

DocumentMap platformSubdomain(const TenantProvisioningPlan& plan) {
    SaasDomain domain;
    domain.tenantId = plan.tenantId;
    domain.schoolId = plan.schoolId;
    domain.hostname = plan.settings.subdomainHost(plan.slug);
    // Unverified until a real check has been made; nothing here claims otherwise.
    domain.status = DomainStatus::pending;
    domain.isSubdomain = true;
    domain.subdomainSlug = plan.slug;
    domain.cnameTarget = plan.settings.cnameTarget();
    domain.verificationToken = plan.verificationToken;
    // left(12) takes at most the first 12 characters and gives the whole seed if it is shorter.
    // The record is built from the seed, while the token is stored as a separate value.
    domain.verificationRecord = QStringLiteral("morvik-verify=") + plan.verificationSeed.left(12);
    DocumentMap data = saasDomainToDocument(domain);
    // Added to the converted map, because the server fills in this time when the document is
    // written and the domain object has no moment of its own to give.
    data.set("createdAt", FieldValue::serverTimestamp());
    return data;
}

// defaultBranchId points at the headquarters built from the same plan, and the session is handed
// to the default module settings as well, so both match the other records.
DocumentMap schoolSettings(const TenantProvisioningPlan& plan) {
    return {{"schoolId", plan.schoolId},
            {"tenantId", plan.tenantId},
            {"schoolCode", plan.schoolCode},
            {"displayName", plan.schoolName},
            {"board", plan.request.board},
            {"timezone", timezone},
            {"locale", locale},
            {"currency", currency},
            {"academicSession", plan.academicSession},
            {"defaultBranchId", plan.branchId},
            {"attendanceMode", "manual"},
            {"feeCurrency", currency},
            {"gstEnabled", true},
            {"gstRate", 18},
            {"moduleConfigs", SchoolConfigurationEngine::defaultModuleConfigs(plan.academicSession)},
            {"createdAt", FieldValue::serverTimestamp()}};
}

// Copies the role into the school's own record, so each school holds its own permission list. The
// permissions are converted one by one because the document needs a list of document values.
DocumentMap roleTemplate(const TenantProvisioningPlan& plan, const TenantRoleTemplate& role) {
    DocumentList permissions;
    for (const QString& permission : role.permissions)
        permissions.emplace_back(permission);
    return {{"schoolId", plan.schoolId},
            {"tenantId", plan.tenantId},
            {"roleId", role.roleId},
            {"label", role.label},
            {"permissions", permissions},
            {"description", role.description},
            {"system", true},
            {"createdAt", FieldValue::serverTimestamp()}};
}

// A school's copy of a default settings record, stamped with its school and writer.
DocumentMap schoolCopyOf(const Json& defaults, const TenantProvisioningPlan& plan) {
    // The stamps are set after the defaults are copied, so a schoolId or tenantId inside the
    // defaults cannot replace the new school's. Without a named creator the writer is recorded as
    // "system".
    DocumentMap data = documentMapFromJson(defaults);
    data.set("schoolId", plan.schoolId);
    data.set("tenantId", plan.tenantId);
    data.set("updatedAt", FieldValue::serverTimestamp());
    data.set("updatedBy", plan.request.createdBy.value_or(QStringLiteral("system")));
    return data;
}

// Shared by the administrator and the principal, who differ only in e-mail, role and name. The
// role is stored as text, the form in which requireOperator reads it from a users document.
// mustChangePassword starts true because both accounts begin with a temporary password.
DocumentMap user(const TenantProvisioningPlan& plan, const QString& email, const QString& role, const NameParts& name) {
    return {{"email", email},
            {"firstName", name.first},
            {"lastName", name.last},
            {"role", role},
            {"schoolId", plan.schoolId},
            {"tenantId", plan.tenantId},
            {"schoolCode", plan.schoolCode},
            {"branchId", plan.branchId},
            {"mustChangePassword", true},
            {"active", true},
            {"createdAt", FieldValue::serverTimestamp()},
            {"provisionedBy", plan.request.createdBy.value_or(QStringLiteral("superadmin"))}};
}

// The temporary passwords are not here: they reach the operator once, in the provisioning result.
DocumentMap bootstrap(const TenantProvisioningPlan& plan) {
    // The uids are written even when empty, so an account that could not be created shows up here
    // as an empty uid next to its e-mail.
    return {{"tenantId", plan.tenantId},
            {"schoolId", plan.schoolId},
            {"schoolCode", plan.schoolCode},
            {"displayName", plan.schoolName},
            {"adminEmail", plan.adminEmail},
            {"adminUid", plan.adminUid},
            {"principalEmail", plan.principalEmail},
            {"principalUid", plan.principalUid},
            {"mustChangePassword", true},
            {"authUsersCreated", plan.authUsersCreated},
            {"createdAt", FieldValue::serverTimestamp()}};
}

// All nine steps are set to true along with the completed status, so the record is finished from
// the start and matches onboardingComplete on the tenant.
DocumentMap onboarding(const TenantProvisioningPlan& plan) {
    DocumentMap steps;
    for (const char* step : {"schoolCreated", "tenantCreated", "branchCreated", "academicSession", "rolesSeeded",
                             "adminCreated", "brandingDefault", "settingsDefault", "activated"})
        steps.set(QString::fromLatin1(step), true);
    return {{"tenantId", plan.tenantId},
            {"schoolId", plan.schoolId},
            {"steps", steps},
            {"completedAt", FieldValue::serverTimestamp()},
            {"status", "completed"}};
}

} // namespace

NameParts schoolAdminName() {
    return {QStringLiteral("School"), QStringLiteral("Admin")};
}

// Splits on spaces and ignores repeated ones: "A  B C" gives first "A" and last "B C". A single
// word leaves the last name empty, and a blank name gives "Principal" with an empty last name.
NameParts principalName(const TenantProvisionRequest& request) {
    QStringList words = request.principalName.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // takeFirst removes the word from the list, so this has to run before the join below;
    // otherwise the first name would appear again in the last name.
    const QString first = words.isEmpty() ? QStringLiteral("Principal") : words.takeFirst();
    return {first, words.join(QLatin1Char(' '))};
}

// The fixed records come first, then role templates, school defaults, users, and the two tenant
// summaries. With 5 roles, 3 contributions and both accounts the list holds 7 + 5 + 3 + 2 + 2 = 19
// documents.
std::vector<ProvisionedDocument> tenantProvisioningDocuments(const TenantProvisioningPlan& plan) {
    std::vector<ProvisionedDocument> documents{
        {collections::schools, plan.schoolId, school(plan)},
        {collections::saasTenants, plan.tenantId, tenant(plan)},
        {collections::saasBranches, plan.branchId, headquarters(plan)},
        {collections::academicYears, plan.academicYearId, academicYear(plan)},
        {collections::saasBranding, plan.tenantId, branding(plan)},
        {collections::saasDomains, plan.domainId, platformSubdomain(plan)},
        {collections::schoolSettings, plan.schoolId, schoolSettings(plan)},
    };
    // The school id in front keeps the same role of two schools apart: role "x" of schools S1 and
    // S2 becomes S1_x and S2_x.
    for (const TenantRoleTemplate& role : tenantRoleTemplates())
        documents.push_back(
            {collections::saasRoleTemplates, plan.schoolId + QLatin1Char('_') + role.roleId, roleTemplate(plan, role)});
    // Each contribution is stored under the school's id, so two contributions naming the same
    // collection would address the same document.
    for (const SchoolDefaultsContribution& contribution : plan.schoolDefaults)
        documents.push_back({contribution.collection, plan.schoolId, schoolCopyOf(contribution.defaults, plan)});
    // An empty uid means the account was not made. The uid is the document's id, so there is
    // nothing to store the user under, and the entry is skipped; the principal is handled the same
    // way.
    if (!plan.adminUid.isEmpty())
        documents.push_back({collections::users, plan.adminUid,
                             user(plan, plan.adminEmail, QStringLiteral("schooladmin"), schoolAdminName()), true});
    if (!plan.principalUid.isEmpty())
        documents.push_back({collections::users, plan.principalUid,
                             user(plan, plan.principalEmail, QStringLiteral("principal"), principalName(plan.request)),
                             true});
    // Both summaries use the tenant id as their document id, which lets bootstrapOf fetch its
    // record directly, without a query.
    documents.push_back({collections::saasTenantBootstrap, plan.tenantId, bootstrap(plan)});
    documents.push_back({collections::saasOnboarding, plan.tenantId, onboarding(plan)});
    return documents;
}

} // namespace morvik
