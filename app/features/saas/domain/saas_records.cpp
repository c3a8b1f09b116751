#include "app/features/saas/domain/saas_records.h"

#include "morvik/platform/collection_names.h"

#include "app/core/utils/enum_names.h"
#include "app/features/saas/domain/strict_document_reader.h"

namespace morvik {

namespace {

const EnumNames<TenantStatus> tenantStatusNames{
    {TenantStatus::draft, "draft"},
    {TenantStatus::active, "active"},
    {TenantStatus::suspended, "suspended"},
    {TenantStatus::deleted, "deleted"},
};
// For display only; nothing here reads these back, so they can change without touching stored
// data.
const EnumNames<TenantStatus> tenantStatusLabels{
    {TenantStatus::draft, "Draft"},
    {TenantStatus::active, "Active"},
    {TenantStatus::suspended, "Suspended"},
    {TenantStatus::deleted, "Deleted"},
};
// domainStatusLabel builds its text from these names, so a change here shows in the label as well
// as in storage.
const EnumNames<DomainStatus> domainStatusNames{
    {DomainStatus::pending, "pending"}, {DomainStatus::verifying, "verifying"}, {DomainStatus::verified, "verified"},
    {DomainStatus::failed, "failed"},   {DomainStatus::active, "active"},       {DomainStatus::disabled, "disabled"},
};
const EnumNames<UsageMetricType> usageMetricNames{
    {UsageMetricType::storageBytes, "storageBytes"},   {UsageMetricType::bandwidthBytes, "bandwidthBytes"},
    {UsageMetricType::firebaseReads, "firebaseReads"}, {UsageMetricType::firebaseWrites, "firebaseWrites"},
    {UsageMetricType::aiRequests, "aiRequests"},       {UsageMetricType::aiTokens, "aiTokens"},
    {UsageMetricType::smsCount, "smsCount"},           {UsageMetricType::emailCount, "emailCount"},
    {UsageMetricType::whatsappCount, "whatsappCount"}, {UsageMetricType::pushCount, "pushCount"},
    {UsageMetricType::activeUsers, "activeUsers"},     {UsageMetricType::students, "students"},
    {UsageMetricType::teachers, "teachers"},           {UsageMetricType::devices, "devices"},
};

// The value whose name equals the stored text exactly, else the first value (the default).
template <class E> E fromName(const EnumNames<E>& names, const std::optional<QString>& name) {
    // A missing name and an unknown one end alike in E{}, without an error. The match is exact:
    // "Active" does not find "active" and gives the default too.
    return name ? names.valueOr(*name, E{}) : E{};
}

// A marker that the database replaces with its own clock when the write is applied, so the
// client's clock has no influence and the map itself holds no readable time.
DocumentValue serverTime() {
    return FieldValue::serverTimestamp();
}

// An unset optional adds no key at all, not a null. A write that merges this map into an existing
// document therefore leaves the old stored value in place. A set but empty text is still written.
void putOptional(DocumentMap& map, const QString& key, const std::optional<QString>& value) {
    if (value) map.set(key, *value);
}

void putOptional(DocumentMap& map, const QString& key, const std::optional<QDateTime>& value) {
    if (value) map.set(key, Timestamp::fromDateTime(*value));
}

} // namespace

QString saasPlatformDomain() {
    return QStringLiteral("schools.morvik.app");
}

QString saasCnameTarget() {
    // Built on the platform domain, so changing that moves this target too.
    return QStringLiteral("tenants.") + saasPlatformDomain();
}

QString tenantStatusName(TenantStatus status) {
    return tenantStatusNames.name(status);
}
TenantStatus tenantStatusFromName(const std::optional<QString>& name) {
    return fromName<TenantStatus>(tenantStatusNames, name);
}
QString tenantStatusLabel(TenantStatus status) {
    return tenantStatusLabels.name(status);
}
// The type-qualified form, such as "TenantStatus.active". tenantStatusFromName does not recognise
// it, so it must not be stored as the status.
QString tenantStatusText(TenantStatus status) {
    return QStringLiteral("TenantStatus.") + tenantStatusName(status);
}

QString domainStatusName(DomainStatus status) {
    return domainStatusNames.name(status);
}
DomainStatus domainStatusFromName(const std::optional<QString>& name) {
    return fromName<DomainStatus>(domainStatusNames, name);
}
QString domainStatusLabel(DomainStatus status) {
    const QString name = domainStatusName(status);
    // For "pending", left(1) gives "p", which becomes "P", and mid(1) gives "ending". Both calls
    // accept an empty name and then yield an empty label.
    return name.left(1).toUpper() + name.mid(1);
}
QString domainStatusText(DomainStatus status) {
    return QStringLiteral("DomainStatus.") + domainStatusName(status);
}

QString usageMetricName(UsageMetricType metric) {
    return usageMetricNames.name(metric);
}
// An unknown or absent metric becomes the enum's default metric instead of failing, so such an
// event is indistinguishable from a real one of that metric.
UsageMetricType usageMetricFromName(const std::optional<QString>& name) {
    return fromName<UsageMetricType>(usageMetricNames, name);
}
QString usageMetricText(UsageMetricType metric) {
    return QStringLiteral("UsageMetricType.") + usageMetricName(metric);
}

SaasTenant SaasTenant::fromDocument(const QString& id, const DocumentMap& data) {
    // The id goes into the path so that a read error names the exact document: for id "t1" its
    // message starts with "saas_tenants/t1".
    const StrictDocumentReader read(data, QStringLiteral("saas_tenants/") + id);
    SaasTenant tenant;
    tenant.id = id;
    // Without a stored schoolId the tenant's own id stands in. A stored empty text counts as
    // present and is kept.
    tenant.schoolId = read.text("schoolId", id);
    tenant.schoolCode = read.text("schoolCode");
    tenant.displayName = read.text("displayName");
    // Only the type is strict here: a number in this field throws, while a text that names no
    // status gives the default status.
    tenant.status = tenantStatusFromName(read.optionalText("status"));
    tenant.currentAcademicSession = read.optionalText("currentAcademicSession");
    // The fallback is the value the new record already holds, so the default is defined once, in
    // the record type.
    tenant.timezone = read.text("timezone", tenant.timezone);
    tenant.storageUsedMb = read.number("storageUsedMb");
    // These fields are not kept in the record, yet their types are still checked: a number stored
    // under "notes" makes the whole tenant unreadable.
    for (const char* field : {"slug", "primaryEmail", "primaryPhone", "locale", "currency", "notes", "createdBy"})
        read.expectText(field);
    for (const char* field : {"createdAt", "updatedAt", "suspendedAt", "deletedAt"})
        read.expectTimestamp(field);
    read.expectMap("usageSnapshot");
    return tenant;
}

SaasBranch SaasBranch::fromDocument(const QString& id, const DocumentMap& data) {
    const StrictDocumentReader read(data, QStringLiteral("saas_branches/") + id);
    SaasBranch branch;
    branch.id = id;
    branch.tenantId = read.text("tenantId");
    branch.schoolId = read.text("schoolId");
    branch.code = read.text("code");
    branch.name = read.text("name");
    branch.address = read.optionalText("address");
    branch.city = read.optionalText("city");
    branch.state = read.optionalText("state");
    branch.phone = read.optionalText("phone");
    branch.email = read.optionalText("email");
    branch.principalName = read.optionalText("principalName");
    // A branch stored without this flag counts as active, and one without the next flag as not the
    // headquarters.
    branch.active = read.boolean("active", true);
    branch.isHeadquarters = read.boolean("isHeadquarters", false);
    branch.academicSession = read.optionalText("academicSession");
    // Counts must be stored as integers. A real such as 12.0 throws, unlike storageUsedMb of the
    // tenant, which takes any number.
    branch.studentCount = read.integer("studentCount");
    branch.teacherCount = read.integer("teacherCount");
    read.expectTimestamp("createdAt");
    read.expectTimestamp("updatedAt");
    return branch;
}

// Neither the id nor createdAt is in the map, so code that creates a branch has to supply both
// itself.
DocumentMap SaasBranch::toDocument() const {
    DocumentMap map{{"tenantId", tenantId}, {"schoolId", schoolId}, {"code", code}, {"name", name}};
    putOptional(map, "address", address);
    putOptional(map, "city", city);
    putOptional(map, "state", state);
    putOptional(map, "phone", phone);
    putOptional(map, "email", email);
    putOptional(map, "principalName", principalName);
    map.set("active", active);
    map.set("isHeadquarters", isHeadquarters);
    putOptional(map, "academicSession", academicSession);
    map.set("studentCount", studentCount);
    map.set("teacherCount", teacherCount);
    map.set("updatedAt", serverTime());
    return map;
}

SaasDomain SaasDomain::fromDocument(const QString& id, const DocumentMap& data) {
    const StrictDocumentReader read(data, QStringLiteral("saas_domains/") + id);
    SaasDomain domain;
    domain.id = id;
    domain.tenantId = read.text("tenantId");
    domain.schoolId = read.text("schoolId");
    domain.hostname = read.text("hostname");
    domain.status = domainStatusFromName(read.optionalText("status"));
    // A domain without this flag is taken to be a subdomain.
    domain.isSubdomain = read.boolean("isSubdomain", true);
    domain.subdomainSlug = read.optionalText("subdomainSlug");
    domain.cnameTarget = read.text("cnameTarget", domain.cnameTarget);
    domain.verificationToken = read.optionalText("verificationToken");
    domain.verificationRecord = read.optionalText("verificationRecord");
    domain.verifiedAt = read.timestamp("verifiedAt");
    domain.sslStatus = read.text("sslStatus", domain.sslStatus);
    domain.sslProvider = read.text("sslProvider", domain.sslProvider);
    domain.sslExpiresAt = read.timestamp("sslExpiresAt");
    domain.notes = read.optionalText("notes");
    read.expectTimestamp("createdAt");
    return domain;
}

// Like the branch form, this omits the id and createdAt. The status goes out by name, so
// fromDocument can read it back.
DocumentMap SaasDomain::toDocument() const {
    DocumentMap map{{"tenantId", tenantId},
                    {"schoolId", schoolId},
                    {"hostname", hostname},
                    {"status", domainStatusName(status)},
                    {"isSubdomain", isSubdomain}};
    putOptional(map, "subdomainSlug", subdomainSlug);
    map.set("cnameTarget", cnameTarget);
    putOptional(map, "verificationToken", verificationToken);
    putOptional(map, "verificationRecord", verificationRecord);
    putOptional(map, "verifiedAt", verifiedAt);
    map.set("sslStatus", sslStatus);
    map.set("sslProvider", sslProvider);
    putOptional(map, "sslExpiresAt", sslExpiresAt);
    putOptional(map, "notes", notes);
    map.set("updatedAt", serverTime());
    return map;
}

QString SaasDomain::platformSubdomain(const QString& slug) {
    // Lowering comes first so that capitals survive as letters; the loop would otherwise turn them
    // into hyphens.
    QString host = slug.toLower();
    for (QChar& character : host) {
        const bool allowed =
            (character >= u'a' && character <= u'z') || (character >= u'0' && character <= u'9') || character == u'-';
        // Each other character is replaced one for one, so the length stays and runs are not
        // merged: "My  School" with two spaces gives "my--school". TenantProvisionRequest::slug
        // does merge runs, so the two can differ for the same text.
        if (!allowed) character = u'-';
    }
    return host + QLatin1Char('.') + saasPlatformDomain();
}

namespace {

// The optional texts of a branding record, in the order of its write form.
struct BrandingText {
    // Pairs a document key with a pointer to the member that holds it. Reading and writing loop
    // over the same tables, so one new row covers both directions.
    const char* key;
    std::optional<QString> SaasBranding::*member;
};

// Kept apart from the table below because the colours and the theme mode are written between the
// two groups.
const BrandingText brandingUrls[]{{"logoUrl", &SaasBranding::logoUrl},
                                  {"appIconUrl", &SaasBranding::appIconUrl},
                                  {"splashScreenUrl", &SaasBranding::splashScreenUrl}};
const BrandingText brandingTexts[]{{"emailFromName", &SaasBranding::emailFromName},
                                   {"emailFooterHtml", &SaasBranding::emailFooterHtml},
                                   {"whatsappHeaderText", &SaasBranding::whatsappHeaderText},
                                   {"invoiceHeaderText", &SaasBranding::invoiceHeaderText},
                                   {"invoiceFooterText", &SaasBranding::invoiceFooterText},
                                   {"certificateHeaderText", &SaasBranding::certificateHeaderText},
                                   {"certificateSealUrl", &SaasBranding::certificateSealUrl},
                                   {"faviconUrl", &SaasBranding::faviconUrl},
                                   {"loginBackgroundUrl", &SaasBranding::loginBackgroundUrl},
                                   {"customCss", &SaasBranding::customCss}};

} // namespace

SaasBranding SaasBranding::fromDocument(const QString& id, const DocumentMap& data) {
    const StrictDocumentReader read(data, QStringLiteral("saas_branding/") + id);
    SaasBranding branding;
    branding.id = id;
    branding.tenantId = read.text("tenantId");
    branding.schoolId = read.text("schoolId");
    // The pointer to member picks the field of this record that belongs to the key; an absent key
    // leaves it unset.
    for (const auto& [key, member] : brandingUrls)
        branding.*member = read.optionalText(key);
    branding.primaryColor = read.text("primaryColor", branding.primaryColor);
    branding.accentColor = read.text("accentColor", branding.accentColor);
    branding.themeMode = read.text("themeMode", branding.themeMode);
    for (const auto& [key, member] : brandingTexts)
        branding.*member = read.optionalText(key);
    return branding;
}

// Colours and theme mode are always written, even when they still hold their defaults, while the
// texts from the tables appear only when set.
DocumentMap SaasBranding::toDocument() const {
    DocumentMap map{{"tenantId", tenantId}, {"schoolId", schoolId}};
    for (const auto& [key, member] : brandingUrls)
        putOptional(map, key, this->*member);
    map.set("primaryColor", primaryColor);
    map.set("accentColor", accentColor);
    map.set("themeMode", themeMode);
    for (const auto& [key, member] : brandingTexts)
        putOptional(map, key, this->*member);
    map.set("updatedAt", serverTime());
    return map;
}

SaasUsageEvent SaasUsageEvent::fromDocument(const DocumentMap& data) {
    // No id is passed in, so a read error names just the collection and not the event.
    const StrictDocumentReader read(data, collections::saasUsageEvents);
    SaasUsageEvent event;
    event.tenantId = read.text("tenantId");
    event.schoolId = read.text("schoolId");
    event.metric = usageMetricFromName(read.optionalText("metric"));
    event.value = read.number("value");
    event.branchId = read.optionalText("branchId");
    event.userId = read.optionalText("userId");
    event.period = read.text("period", event.period);
    // An absent map reads as an empty one.
    event.metadata = read.map("metadata");
    read.expectTimestamp("recordedAt");
    return event;
}

DocumentMap SaasUsageEvent::toDocument() const {
    DocumentMap map{
        {"tenantId", tenantId}, {"schoolId", schoolId}, {"metric", usageMetricName(metric)}, {"value", value}};
    putOptional(map, "branchId", branchId);
    putOptional(map, "userId", userId);
    map.set("period", period);
    // Written even when empty, unlike the optionals above.
    map.set("metadata", metadata);
    // The time is that of the write, so writing the same event again would give it a new one. The
    // record has no member for it, and fromDocument only checks its type.
    map.set("recordedAt", serverTime());
    return map;
}

} // namespace morvik
