#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// Which school (tenant) the program works in for the signed-in user. Deliberately without equality:
// every replacement of the tenant context reaches its readers, even with equal fields.
struct TenantSession {
    std::optional<QString> schoolId{};
    std::optional<QString> tenantId{};
    std::optional<QString> schoolCode{};
    std::optional<QString> branchId{}; // absent: the headquarters branch
    std::optional<QString> displayName{};
    bool mustChangePassword = false;
    bool isPreview = false; // the super administrator is previewing `schoolId`

    // Present and not the empty text (blanks count as a school).
    bool hasSchool() const { return schoolId && !schoolId->isEmpty(); }

    // Keeps the school, tenant, code, name and preview flag; `clearBranch` wins over `branchId`.
    TenantSession copyWith(std::optional<QString> branchId = std::nullopt, bool clearBranch = false,
                           std::optional<bool> mustChangePassword = std::nullopt) const;
};

// Picks the school in effect: the session's, else the user's own (both trimmed, empty counts as none).
struct TenantResolver {
    static std::optional<QString> resolveSchoolId(const std::optional<QString>& userSchoolId,
                                                  const std::optional<QString>& sessionSchoolId);
};

// The names reports and messages carry for the school in effect.
struct TenantBrandingContext {
    QString displayName;
    std::optional<QString> senderName{};

    bool operator==(const TenantBrandingContext&) const = default;
};

} // namespace morvik
