#pragma once

#include "app/core/errors/failure_or.h"
#include "morvik/platform/document_value.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace morvik {

// The host under which every school gets its subdomain (set for the deployment).
QString saasPlatformDomain();
// The host that custom domains point their CNAME record to.
QString saasCnameTarget();

enum class TenantStatus { draft, active, suspended, deleted };
enum class DomainStatus { pending, verifying, verified, failed, active, disabled };
enum class UsageMetricType {
    storageBytes,
    bandwidthBytes,
    firebaseReads,
    firebaseWrites,
    aiRequests,
    aiTokens,
    smsCount,
    emailCount,
    whatsappCount,
    pushCount,
    activeUsers,
    students,
    teachers,
    devices,
};

// Stored names, exact (case-sensitive) parsing with the enumeration's default, and "TenantStatus.active" texts.
QString tenantStatusName(TenantStatus status);
TenantStatus tenantStatusFromName(const std::optional<QString>& name);
QString tenantStatusLabel(TenantStatus status);
QString tenantStatusText(TenantStatus status);
QString domainStatusName(DomainStatus status);
DomainStatus domainStatusFromName(const std::optional<QString>& name);
QString domainStatusLabel(DomainStatus status);
QString domainStatusText(DomainStatus status);
QString usageMetricName(UsageMetricType metric);
UsageMetricType usageMetricFromName(const std::optional<QString>& name);
QString usageMetricText(UsageMetricType metric);

// A school as the platform sees it (`saas_tenants`, document id = tenant id). Read only: provisioning and
// the lifecycle operations write these documents. Every record is read strictly: a field of the wrong
// type fails the whole record.
struct SaasTenant {
    QString id{};
    QString schoolId{};
    QString schoolCode{};
    QString displayName{};
    TenantStatus status = TenantStatus::draft;
    std::optional<QString> currentAcademicSession{};
    QString timezone = QStringLiteral("Asia/Kolkata");
    double storageUsedMb = 0;

    bool operator==(const SaasTenant&) const = default;
};

struct SaasBranch {
    QString id{};
    QString tenantId{};
    QString schoolId{};
    QString code{};
    QString name{};
    std::optional<QString> address{};
    std::optional<QString> city{};
    std::optional<QString> state{};
    std::optional<QString> phone{};
    std::optional<QString> email{};
    std::optional<QString> principalName{};
    bool active = true;
    bool isHeadquarters = false;
    std::optional<QString> academicSession{};
    qint64 studentCount = 0;
    qint64 teacherCount = 0;

    bool operator==(const SaasBranch&) const = default;
};

struct SaasDomain {
    QString id{};
    QString tenantId{};
    QString schoolId{};
    QString hostname{};
    DomainStatus status = DomainStatus::pending;
    bool isSubdomain = true;
    std::optional<QString> subdomainSlug{};
    QString cnameTarget = saasCnameTarget();
    std::optional<QString> verificationToken{};
    std::optional<QString> verificationRecord{};
    std::optional<QDateTime> verifiedAt{};
    QString sslStatus = QStringLiteral("pending");
    QString sslProvider = QStringLiteral("managed_placeholder");
    std::optional<QDateTime> sslExpiresAt{};
    std::optional<QString> notes{};

    bool operator==(const SaasDomain&) const = default;
    // "<slug in lower case, each character but a-z, 0-9 and - as ->.<platform domain>".
    static QString platformSubdomain(const QString& slug);
};

struct SaasBranding {
    QString id{};
    QString tenantId{};
    QString schoolId{};
    std::optional<QString> logoUrl{};
    std::optional<QString> appIconUrl{};
    std::optional<QString> splashScreenUrl{};
    QString primaryColor = QStringLiteral("#C9A227");
    QString accentColor = QStringLiteral("#1A1A2E");
    QString themeMode = QStringLiteral("system");
    std::optional<QString> emailFromName{};
    std::optional<QString> emailFooterHtml{};
    std::optional<QString> whatsappHeaderText{};
    std::optional<QString> invoiceHeaderText{};
    std::optional<QString> invoiceFooterText{};
    std::optional<QString> certificateHeaderText{};
    std::optional<QString> certificateSealUrl{};
    std::optional<QString> faviconUrl{};
    std::optional<QString> loginBackgroundUrl{};
    std::optional<QString> customCss{};

    bool operator==(const SaasBranding&) const = default;
};

// One usage figure of a school; the record keeps no document id.
struct SaasUsageEvent {
    QString tenantId{};
    QString schoolId{};
    UsageMetricType metric = UsageMetricType::storageBytes;
    double value = 0;
    std::optional<QString> branchId{};
    std::optional<QString> userId{};
    QString period = QStringLiteral("daily");
    DocumentMap metadata{};

    bool operator==(const SaasUsageEvent&) const = default;
};

FailureOr<SaasTenant> saasTenantFromDocument(const QString& id, const DocumentMap& data);
FailureOr<SaasBranch> saasBranchFromDocument(const QString& id, const DocumentMap& data);
DocumentMap saasBranchToDocument(const SaasBranch& branch);
FailureOr<SaasDomain> saasDomainFromDocument(const QString& id, const DocumentMap& data);
DocumentMap saasDomainToDocument(const SaasDomain& domain);
FailureOr<SaasBranding> saasBrandingFromDocument(const QString& id, const DocumentMap& data);
DocumentMap saasBrandingToDocument(const SaasBranding& branding);
// The usage record keeps no document id.
FailureOr<SaasUsageEvent> saasUsageEventFromDocument(const DocumentMap& data);
DocumentMap saasUsageEventToDocument(const SaasUsageEvent& event);

} // namespace morvik
