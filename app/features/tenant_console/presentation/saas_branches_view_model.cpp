/*
 * Turns branch and domain records into list text, and dialog input into new records. The functions
 * keep no state of their own and save nothing; the caller passes in the tenant, the typed text
 * and, for domains, the deployment settings.
 */
#include "app/features/tenant_console/presentation/saas_branches_view_model.h"

#include <QtCore/QRegularExpression>

namespace morvik {

QString branchListSubtitle(const SaasBranch& branch) {
    QString subtitle = branch.code + QStringLiteral(" · school ") + branch.schoolId;
    // Only the two numbers go through arg(); the code and school are joined on, so a percent sign
    // in them stays literal. Code B1, school s7, 120 students and 8 teachers give "B1 · school
    // s7", then "Students 120 · Teachers 8".
    subtitle += QStringLiteral("\nStudents %1 · Teachers %2").arg(branch.studentCount).arg(branch.teacherCount);
    if (branch.academicSession) subtitle += QStringLiteral(" · ") + *branch.academicSession;
    return subtitle;
}

SaasBranch newBranchOf(const SaasTenant& tenant, const QString& code, const QString& name, const QString& city) {
    const QString trimmedCity = city.trimmed();
    return {.tenantId = tenant.id,
            .schoolId = tenant.schoolId,
            .code = code.trimmed(),
            .name = name.trimmed(),
            .city = trimmedCity.isEmpty() ? std::nullopt : std::optional<QString>(trimmedCity),
            .active = true,
            .isHeadquarters = false,
            .academicSession = tenant.currentAcademicSession,
            .studentCount = 0,
            .teacherCount = 0};
}

QString newDomainHostname(const QString& text, bool platformSubdomain, const TenantDeploymentSettings& settings) {
    const QString trimmed = text.trimmed();
    if (!platformSubdomain) return trimmed;
    static const QRegularExpression other(QStringLiteral("[^a-z0-9-]"));
    static const QRegularExpression hyphens(QStringLiteral("-+"));
    // Lower case has to come first, since the pattern would turn capitals into hyphens. "St.
    // Mary's" becomes "st. mary's", then "st--mary-s", then "st-mary-s".
    QString slug = trimmed.toLower();
    slug.replace(other, QStringLiteral("-"));
    slug.replace(hyphens, QStringLiteral("-"));
    return settings.subdomainHost(slug);
}

SaasDomain newDomainOf(const SaasTenant& tenant, const QString& input, bool platformSubdomain,
                       const TenantDeploymentSettings& settings) {
    return {.tenantId = tenant.id,
            .schoolId = tenant.schoolId,
            .hostname = newDomainHostname(input, platformSubdomain, settings),
            .status = DomainStatus::pending,
            .isSubdomain = platformSubdomain,
            .subdomainSlug = platformSubdomain ? std::optional<QString>(input.trimmed()) : std::nullopt,
            .cnameTarget = settings.cnameTarget(),
            .sslStatus = QStringLiteral("pending"),
            .sslProvider = QStringLiteral("managed_placeholder")};
}

QString domainListSubtitle(const SaasDomain& domain) {
    // The dash stands in only for a record that is absent; one that is present but empty is shown
    // as empty.
    return domainStatusLabel(domain.status) + QStringLiteral(" · SSL ") + domain.sslStatus +
           QStringLiteral("\nCNAME → ") + domain.cnameTarget + QStringLiteral("\nTXT verify: ") +
           domain.verificationRecord.value_or(QStringLiteral("—"));
}

} // namespace morvik
