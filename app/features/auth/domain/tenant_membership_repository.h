#pragma once

#include "app/core/errors/failure_or.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// What sign-in reads of a user's profile: each field only when the stored one has the expected type.
struct SignInProfile {
    std::optional<QString> schoolId;
    std::optional<QString> schoolCode;
    std::optional<QString> tenantId;
    // False when the profile does not ask for a change; none when the stored value is not a boolean.
    std::optional<bool> mustChangePassword;

    bool operator==(const SignInProfile&) const = default;
};

// Whether a school may be used: its tenant's status, or unreadable when the status cannot be known.
enum class TenantAccessStatus { active, suspended, unreadable };

// The tenant facts that sign-in and the start-up restore check: the user's profile, which school a school
// code names, and whether a school's tenant is suspended.
class TenantMembershipRepository {
public:
    virtual ~TenantMembershipRepository() = default;

    virtual FailureOr<SignInProfile> signInProfile(const QString& uid) = 0;
    // The id of the school whose code is `upperCode` (a school first, then a tenant), or none when no school
    // has it or it cannot be read.
    virtual std::optional<QString> schoolIdOfCode(const QString& upperCode) = 0;
    // A school without a tenant, or a tenant without a status, is active.
    virtual TenantAccessStatus tenantStatus(const QString& schoolId) = 0;
};

} // namespace morvik
