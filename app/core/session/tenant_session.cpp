/*
 * Copies a session with a changed branch or password flag, and picks the school in effect from two
 * candidates.
 */
#include "app/core/session/tenant_session.h"

namespace morvik {

TenantSession TenantSession::copyWith(std::optional<QString> branch, bool clearBranch,
                                      std::optional<bool> passwordChange) const {
    TenantSession next = *this;
    // An absent `branch` means keep the current one, so removing it needs its own flag.
    if (clearBranch)
        next.branchId.reset();
    else if (branch)
        next.branchId = std::move(branch);
    if (passwordChange) next.mustChangePassword = *passwordChange;
    return next;
}

std::optional<QString> TenantResolver::resolveSchoolId(const std::optional<QString>& userSchoolId,
                                                       const std::optional<QString>& sessionSchoolId) {
    // Order decides precedence: a session id of blanks is skipped, and a user id " s1 " then
    // yields "s1".
    for (const auto* candidate : {&sessionSchoolId, &userSchoolId}) {
        if (!*candidate) continue;
        QString trimmed = (*candidate)->trimmed();
        if (!trimmed.isEmpty()) return trimmed;
    }
    return std::nullopt;
}

} // namespace morvik
