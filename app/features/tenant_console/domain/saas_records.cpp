#include "app/features/tenant_console/domain/saas_records.h"

#include "app/features/tenant_console/data/tenant_console_collections.h"

#include "app/core/utils/enum_names.h"
#include "app/core/utils/field_reader.h"

namespace morvik {

namespace {

// Stored texts, matched exactly. Changing "active" here would make tenants already stored with
// "active" read as draft, because fromName falls back without an error.
const EnumNames<TenantStatus> tenantStatusNames{
    {TenantStatus::draft, "draft"},
    {TenantStatus::active, "active"},
    {TenantStatus::suspended, "suspended"},
    {TenantStatus::deleted, "deleted"},
};
// Display texts only: nothing here parses them, so they can be reworded without touching stored
// data.
const EnumNames<TenantStatus> tenantStatusLabels{
    {TenantStatus::draft, "Draft"},
    {TenantStatus::active, "Active"},
    {TenantStatus::suspended, "Suspended"},
    {TenantStatus::deleted, "Deleted"},
};
const EnumNames<DomainStatus> domainStatusNames{
    {DomainStatus::pending, "pending"}, {DomainStatus::verifying, "verifying"}, {DomainStatus::verified, "verified"},
    {DomainStatus::failed, "failed"},   {DomainStatus::active, "active"},       {DomainStatus::disabled, "disabled"},
};
// These texts are what usage documents hold under "metric". An enumerator may be renamed freely as
// long as its text here stays the same.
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
    // E{} is the enumerator with value zero, which is the first one declared since none of the
    // three enums sets values: draft, pending or storageBytes. Reordering an enum therefore
    // changes what a missing or unknown name reads as. Such a name does not fail the record; only
    // a field of the wrong type does.
    return name ? names.valueOr(*name, E{}) : E{};
}

// Supplies the "where %4 is expected" part of readRecord's message. There is no default case, so
// compilers that warn about unhandled enumerators point here when a FieldKind is added.
QString expectedDocumentType(FieldKind kind) {
    switch (kind) {
    case FieldKind::text:
        return DocumentValue::typeName(DocumentValue::Type::text);
    case FieldKind::boolean:
        return DocumentValue::typeName(DocumentValue::Type::boolean);
    case FieldKind::integer:
        return DocumentValue::typeName(DocumentValue::Type::integer);
    case FieldKind::number:
        return QStringLiteral("a number");
    case FieldKind::time:
        return DocumentValue::typeName(DocumentValue::Type::timestamp);
    case FieldKind::list:
        return DocumentValue::typeName(DocumentValue::Type::list);
    case FieldKind::map:
        return DocumentValue::typeName(DocumentValue::Type::map);
    }
    // Reached only for a value outside the cases above; the message then has nothing in the
    // expected place.
    return {};
}

// A record of the platform read strictly: a field of another type fails the whole record.
template <class Record>
FailureOr<Record> readRecord(const DocumentFieldReader& read, const QString& where, Record record) {
    // The field reads return plain values and report no error themselves, so the verdict is asked
    // for here, once, after the last read or expect. A field read after this call would escape the
    // check. The record is moved in and comes back only if the fields had the right types.
    return read.result(std::move(record), [&](const WrongField& wrong) {
        // The four-text form of arg() fills all places in one pass, so a field key that itself
        // contains "%3" is not expanded again. For a tenant "t1" the message starts with:
        // saas_tenants/t1: field "status" holds.
        return ServerFailure(QStringLiteral("%1: field \"%2\" holds %3 where %4 is expected")
                                 .arg(where, wrong.key, wrong.found, expectedDocumentType(wrong.expected)));
    });
}

// An unset value leaves its key out of the map instead of writing a null. In a merging write the
// stored value therefore stays: clearing a field takes more than resetting the optional.
void putOptional(DocumentMap& map, const QString& key, const std::optional<QString>& value) {
    if (value) map.set(key, *value);
}

// Times are stored as Timestamp values, the type that FieldKind::time expects on reading, and not
// as text.
void putOptional(DocumentMap& map, const QString& key, const std::optional<QDateTime>& value) {
    if (value) map.set(key, Timestamp::fromDateTime(*value));
}

} // namespace

QString saasPlatformDomain() {
    return QStringLiteral("schools.morvik.app");
}

// Derived from the platform domain, giving "tenants.schools.morvik.app", so the two move together.
// It is also the initial cnameTarget of a SaasDomain, whereas stored domains keep the target they
// were written with.
QString saasCnameTarget() {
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
QString tenantStatusText(TenantStatus status) {
    return QStringLiteral("TenantStatus.") + tenantStatusName(status);
}

QString domainStatusName(DomainStatus status) {
    return domainStatusNames.name(status);
}
DomainStatus domainStatusFromName(const std::optional<QString>& name) {
    return fromName<DomainStatus>(domainStatusNames, name);
}
// Capitalises the stored name, "pending" to "Pending", which works because each domain status is a
// single lower-case word. A status of two words would need a label table like the one tenants
// have.
QString domainStatusLabel(DomainStatus status) {
    const QString name = domainStatusName(status);
    return name.left(1).toUpper() + name.mid(1);
}
QString domainStatusText(DomainStatus status) {
    return QStringLiteral("DomainStatus.") + domainStatusName(status);
}

QString usageMetricName(UsageMetricType metric) {
    return usageMetricNames.name(metric);
}
UsageMetricType usageMetricFromName(const std::optional<QString>& name) {
    return fromName<UsageMetricType>(usageMetricNames, name);
}
QString usageMetricText(UsageMetricType metric) {
    return QStringLiteral("UsageMetricType.") + usageMetricName(metric);
}

// The id comes from the document's path and not from its data, here and in the other readers that
// take one.
FailureOr<SaasTenant> saasTenantFromDocument(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SaasTenant tenant;
    tenant.id = id;
    // A tenant document without "schoolId" takes its own id as the school id: tenant "t1" then
    // belongs to school "t1". The other records have no such fallback.
    tenant.schoolId = read.text("schoolId", id);
    tenant.schoolCode = read.text("schoolCode");
    tenant.displayName = read.text("displayName");
    tenant.status = tenantStatusFromName(read.optionalText("status"));
    tenant.currentAcademicSession = read.optionalText("currentAcademicSession");
    // The struct's own initial value is passed as the fallback, so the default time zone is stated
    // once, in the header.
    tenant.timezone = read.text("timezone", tenant.timezone);
    tenant.storageUsedMb = read.number("storageUsedMb");
    // The struct does not keep these fields, yet their types are checked: a number under "notes"
    // fails the whole tenant. Dropping a name from these lists loosens what counts as a valid
    // document.
    for (const char* field : {"slug", "primaryEmail", "primaryPhone", "locale", "currency", "notes", "createdBy"})
        read.expect(field, FieldKind::text);
    for (const char* field : {"createdAt", "updatedAt", "suspendedAt", "deletedAt"})
        read.expect(field, FieldKind::time);
    read.expect("usageSnapshot", FieldKind::map);
    return readRecord(read, QStringLiteral("saas_tenants/") + id, std::move(tenant));
}

FailureOr<SaasBranch> saasBranchFromDocument(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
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
    // Both flags repeat the defaults of the struct as literals, so a change of default has to be
    // made in both places. A branch without "active" counts as active.
    branch.active = read.flag("active", true);
    branch.isHeadquarters = read.flag("isHeadquarters", false);
    branch.academicSession = read.optionalText("academicSession");
    branch.studentCount = read.integer("studentCount");
    branch.teacherCount = read.integer("teacherCount");
    read.expect("createdAt", FieldKind::time);
    read.expect("updatedAt", FieldKind::time);
    return readRecord(read, QStringLiteral("saas_branches/") + id, std::move(branch));
}

// Leaves out the id, which belongs to the document's path, and createdAt, which SaasBranch does
// not keep. Whoever creates a branch has to add a creation time separately if the document is to
// hold one.
DocumentMap saasBranchToDocument(const SaasBranch& branch) {
    DocumentMap map{
        {"tenantId", branch.tenantId}, {"schoolId", branch.schoolId}, {"code", branch.code}, {"name", branch.name}};
    putOptional(map, "address", branch.address);
    putOptional(map, "city", branch.city);
    putOptional(map, "state", branch.state);
    putOptional(map, "phone", branch.phone);
    putOptional(map, "email", branch.email);
    putOptional(map, "principalName", branch.principalName);
    map.set("active", branch.active);
    map.set("isHeadquarters", branch.isHeadquarters);
    putOptional(map, "academicSession", branch.academicSession);
    map.set("studentCount", branch.studentCount);
    map.set("teacherCount", branch.teacherCount);
    // A placeholder for the server's time at the write, so the stamp does not depend on this
    // machine's clock.
    map.set("updatedAt", FieldValue::serverTimestamp());
    return map;
}

FailureOr<SaasDomain> saasDomainFromDocument(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SaasDomain domain;
    domain.id = id;
    domain.tenantId = read.text("tenantId");
    domain.schoolId = read.text("schoolId");
    domain.hostname = read.text("hostname");
    // An unknown status reads as pending, so a misspelt name can never make a domain look verified
    // or active.
    domain.status = domainStatusFromName(read.optionalText("status"));
    domain.isSubdomain = read.flag("isSubdomain", true);
    domain.subdomainSlug = read.optionalText("subdomainSlug");
    // The target, SSL status and SSL provider fall back to the values the struct starts with,
    // while the texts and times read as optional stay unset when absent.
    domain.cnameTarget = read.text("cnameTarget", domain.cnameTarget);
    domain.verificationToken = read.optionalText("verificationToken");
    domain.verificationRecord = read.optionalText("verificationRecord");
    domain.verifiedAt = read.optionalTime("verifiedAt");
    domain.sslStatus = read.text("sslStatus", domain.sslStatus);
    domain.sslProvider = read.text("sslProvider", domain.sslProvider);
    domain.sslExpiresAt = read.optionalTime("sslExpiresAt");
    domain.notes = read.optionalText("notes");
    read.expect("createdAt", FieldKind::time);
    return readRecord(read, QStringLiteral("saas_domains/") + id, std::move(domain));
}

// Mirrors the keys saasDomainFromDocument reads, apart from createdAt, which that function checks
// but does not keep. The fixed keys are always present; slug, token, record, times and notes
// appear only when set.
DocumentMap saasDomainToDocument(const SaasDomain& domain) {
    DocumentMap map{{"tenantId", domain.tenantId},
                    {"schoolId", domain.schoolId},
                    {"hostname", domain.hostname},
                    {"status", domainStatusName(domain.status)},
                    {"isSubdomain", domain.isSubdomain}};
    putOptional(map, "subdomainSlug", domain.subdomainSlug);
    map.set("cnameTarget", domain.cnameTarget);
    putOptional(map, "verificationToken", domain.verificationToken);
    putOptional(map, "verificationRecord", domain.verificationRecord);
    putOptional(map, "verifiedAt", domain.verifiedAt);
    map.set("sslStatus", domain.sslStatus);
    map.set("sslProvider", domain.sslProvider);
    putOptional(map, "sslExpiresAt", domain.sslExpiresAt);
    putOptional(map, "notes", domain.notes);
    map.set("updatedAt", FieldValue::serverTimestamp());
    return map;
}

// Replaces characters one for one, so the length stays the same and runs of hyphens are not
// merged: "St. Mary's" becomes "st--mary-s.schools.morvik.app". Distinct slugs can meet in one
// host, as "a b" and "a-b" do, and an empty slug leaves nothing before the dot.
QString SaasDomain::platformSubdomain(const QString& slug) {
    QString host = slug.toLower();
    for (QChar& character : host) {
        // Spelled out as ASCII ranges because QChar's own letter test also accepts accented and
        // non-Latin letters, which must become hyphens here.
        const bool allowed =
            (character >= u'a' && character <= u'z') || (character >= u'0' && character <= u'9') || character == u'-';
        if (!allowed) character = u'-';
    }
    return host + QLatin1Char('.') + saasPlatformDomain();
}

namespace {

// The optional texts of a branding record, in the order of its write form.
struct BrandingText {
    // Pairs a stored key with the struct member that holds it. The reader and the writer loop over
    // the same rows, so a new optional text needs one row here and cannot be read under one key
    // and written under another.
    const char* key;
    std::optional<QString> SaasBranding::*member;
};

// Two tables exist because the colours and the theme mode are written between them. The split
// follows position and not meaning, which is why the seal, favicon and login background URLs are
// in the second one.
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

FailureOr<SaasBranding> saasBrandingFromDocument(const QString& id, const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SaasBranding branding;
    branding.id = id;
    branding.tenantId = read.text("tenantId");
    branding.schoolId = read.text("schoolId");
    // The member pointer selects the field to fill: the "logoUrl" row assigns branding.logoUrl.
    for (const auto& [key, member] : brandingUrls)
        branding.*member = read.optionalText(key);
    // These three are never unset: an absent key gives the struct's initial colour or theme mode,
    // and saasBrandingToDocument then writes that value out explicitly.
    branding.primaryColor = read.text("primaryColor", branding.primaryColor);
    branding.accentColor = read.text("accentColor", branding.accentColor);
    branding.themeMode = read.text("themeMode", branding.themeMode);
    for (const auto& [key, member] : brandingTexts)
        branding.*member = read.optionalText(key);
    return readRecord(read, QStringLiteral("saas_branding/") + id, std::move(branding));
}

DocumentMap saasBrandingToDocument(const SaasBranding& branding) {
    DocumentMap map{{"tenantId", branding.tenantId}, {"schoolId", branding.schoolId}};
    for (const auto& [key, member] : brandingUrls)
        putOptional(map, key, branding.*member);
    map.set("primaryColor", branding.primaryColor);
    map.set("accentColor", branding.accentColor);
    map.set("themeMode", branding.themeMode);
    for (const auto& [key, member] : brandingTexts)
        putOptional(map, key, branding.*member);
    map.set("updatedAt", FieldValue::serverTimestamp());
    return map;
}

// Takes no id because the record keeps none, so a failure names only the collection and not the
// document concerned.
FailureOr<SaasUsageEvent> saasUsageEventFromDocument(const DocumentMap& data) {
    DocumentFieldReader read(data, FieldReadMode::strict);
    SaasUsageEvent event;
    event.tenantId = read.text("tenantId");
    event.schoolId = read.text("schoolId");
    // An absent or unknown metric reads as storageBytes, the first enumerator, and its value is
    // kept with it. New metrics therefore need their row in usageMetricNames before such events
    // are read.
    event.metric = usageMetricFromName(read.optionalText("metric"));
    event.value = read.number("value");
    event.branchId = read.optionalText("branchId");
    event.userId = read.optionalText("userId");
    event.period = read.text("period", event.period);
    event.metadata = read.map("metadata");
    read.expect("recordedAt", FieldKind::time);
    return readRecord(read, collections::saasUsageEvents, std::move(event));
}

DocumentMap saasUsageEventToDocument(const SaasUsageEvent& event) {
    DocumentMap map{{"tenantId", event.tenantId},
                    {"schoolId", event.schoolId},
                    {"metric", usageMetricName(event.metric)},
                    {"value", event.value}};
    putOptional(map, "branchId", event.branchId);
    putOptional(map, "userId", event.userId);
    map.set("period", event.period);
    // Written even when empty, unlike the optional ids above.
    map.set("metadata", event.metadata);
    // The event takes its time from the server at the write; SaasUsageEvent has no member for it,
    // so a caller cannot backdate an event through this function.
    map.set("recordedAt", FieldValue::serverTimestamp());
    return map;
}

} // namespace morvik
