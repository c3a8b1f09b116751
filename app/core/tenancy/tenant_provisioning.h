#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace morvik {

// What the operator asks for when a school joins the platform (the tenant console provisions it; other
// features ask through `SchoolProvisioner`).
struct TenantProvisionRequest {
    QString schoolName{}; // trimmed before use
    QString schoolCode{}; // as typed; normalised before use
    QString board{};
    QString address{};
    QString city{};
    QString state{};
    QString country{};
    QString pincode{};
    QString phone{};
    QString email{};
    QString principalName{};
    std::optional<QString> academicSession{}; // derived from today's date when absent
    QString primaryColor = QStringLiteral("#C9A227");
    QString accentColor = QStringLiteral("#1A1A2E");
    std::optional<QString> createdBy{}; // the operator's user id

    // The code trimmed, in upper case, with everything but A-Z and 0-9 removed.
    QString normalizedCode() const;
    // The code trimmed, in lower case, each run of other characters than a-z and 0-9 as one "-", without
    // leading or trailing hyphens.
    QString slug() const;

    bool operator==(const TenantProvisionRequest&) const = default;
};

// What provisioning gives back. The temporary passwords are shown to the operator once and kept nowhere; a
// password is empty when its account could not be created (the warnings say why).
struct TenantProvisionResult {
    QString tenantId{};
    QString schoolId{};
    QString schoolCode{}; // normalised
    QString schoolName{}; // trimmed
    QString adminEmail{};
    QString adminTempPassword{};
    QString principalEmail{};
    QString principalTempPassword{};
    bool authUsersCreated = false; // the administrator's sign-in account was created
    QStringList warnings{};

    bool operator==(const TenantProvisionResult&) const = default;
};

} // namespace morvik
