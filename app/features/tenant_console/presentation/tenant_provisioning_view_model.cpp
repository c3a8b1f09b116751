/*
 * Turns the provisioning dialog's inputs into a request, and provisioning results and tenants into
 * the text the console shows. The functions are pure: they keep no state and can be called in any
 * order. provisionResultText and demoSchoolsText return temporary passwords in plain text, so
 * their strings must stay out of logs and storage.
 */
#include "app/features/tenant_console/presentation/tenant_provisioning_view_model.h"

namespace morvik {

TenantProvisionRequest provisionRequestFrom(const ProvisionSchoolInputs& inputs,
                                            const std::optional<QString>& createdBy) {
    // Trimmed before the emptiness test, so a board of blanks only also falls back: "  " gives
    // "CBSE", while " ICSE " gives "ICSE".
    const QString board = inputs.board.trimmed();
    return {.schoolName = inputs.schoolName.trimmed(),
            .schoolCode = inputs.schoolCode.trimmed(),
            .board = board.isEmpty() ? QStringLiteral("CBSE") : board,
            .city = inputs.city.trimmed(),
            .country = QStringLiteral("India"),
            .principalName = inputs.principalName.trimmed(),
            .academicSession = inputs.academicSession.trimmed(),
            .primaryColor = QStringLiteral("#C9A227"),
            .accentColor = QStringLiteral("#1A1A2E"),
            .createdBy = createdBy};
}

QString provisionResultText(const TenantProvisionResult& result) {
    QString text = QStringLiteral("School: ") + result.schoolName;
    text += QStringLiteral("\nSchool Code: ") + result.schoolCode;
    text += QStringLiteral("\nTenant ID: ") + result.tenantId;
    text += QStringLiteral("\nSchool ID: ") + result.schoolId;
    text += QStringLiteral("\n\nSchool Admin Email: ") + result.adminEmail;
    text += QStringLiteral("\nTemp Password: ") + result.adminTempPassword;
    // Fixed wording: no field of the result is consulted for it.
    text += QStringLiteral("\nForce password change: YES\n\n");
    text += QStringLiteral("Principal: ") + result.principalEmail;
    text += QStringLiteral("\nTemp: ") + result.principalTempPassword;
    text += QStringLiteral("\n\n");
    // The two branches exclude each other: once there is a warning, the line about created
    // accounts is left out and the warnings stand in its place, one per line.
    if (!result.warnings.isEmpty())
        text += QStringLiteral("Warnings:\n") + result.warnings.join(QLatin1Char('\n'));
    else
        text += QStringLiteral("Sign-in accounts created: ") +
                (result.authUsersCreated ? QStringLiteral("Yes") : QStringLiteral("No"));
    return text + QLatin1Char('\n');
}

QString demoSchoolsText(const std::vector<TenantProvisionResult>& results, std::optional<bool> isolationPassed) {
    QString text;
    for (const TenantProvisionResult& result : results) {
        // The two-argument arg() fills both places in one pass, so a school name that itself
        // contains "%2" is printed as it is and does not swallow the code.
        text += QStringLiteral("— %1 (%2)\n").arg(result.schoolName, result.schoolCode);
        text += QStringLiteral("  Email: ") + result.adminEmail + QLatin1Char('\n');
        text += QStringLiteral("  Password: ") + result.adminTempPassword + QLatin1Char('\n');
        // The principal's password is shown nowhere else and kept nowhere.
        text += QStringLiteral("  Principal: ") + result.principalEmail + QLatin1Char('\n');
        text += QStringLiteral("  Principal password: ") + result.principalTempPassword + QLatin1Char('\n');
        text += QStringLiteral("  Tenant: ") + result.tenantId + QLatin1Char('\n');
        text += QStringLiteral("  School: ") + result.schoolId + QLatin1Char('\n');
        if (!result.warnings.isEmpty())
            text += QStringLiteral("  Warnings: ") + result.warnings.join(QStringLiteral("; ")) + QLatin1Char('\n');
        text += QLatin1Char('\n');
    }
    // Tests whether a check was made, not how it went: nullopt adds no line, while a stored false
    // still prints "FAILED".
    if (isolationPassed)
        text += QStringLiteral("Isolation check: ") +
                (*isolationPassed ? QStringLiteral("PASSED") : QStringLiteral("FAILED"));
    return text;
}

QString tenantAvatarLetter(const QString& displayName) {
    // The empty name needs its own case because left(1) of it is empty too and would leave the
    // avatar blank.
    return displayName.isEmpty() ? QStringLiteral("?") : displayName.left(1).toUpper();
}

QString tenantListSubtitle(const SaasTenant& tenant) {
    QString subtitle = tenant.schoolCode + QStringLiteral(" · ") + tenantStatusLabel(tenant.status);
    // The separator is added together with the session, so a tenant without one does not end in a
    // dangling " · ".
    if (tenant.currentAcademicSession) subtitle += QStringLiteral(" · ") + *tenant.currentAcademicSession;
    return subtitle;
}

} // namespace morvik
