/*
 * Compares the acting user of a chat write with the session's signed-in user, and words the
 * refusals the chat repositories return.
 */
#include "app/features/chat/data/chat_access_check.h"

#include "app/core/session/require_permission.h"

namespace morvik {

FailureOr<void> checkChatWriter(const RegisterAccessSources& access, const QString& actingUserId) {
    const std::optional<AppUser> user = access.signedInUser();
    if (auto allowed = requirePermission(user, AppPermission::chatView); !allowed) return allowed;
    // An empty uid is refused separately, because an empty actingUserId would otherwise equal it.
    if (user->uid.isEmpty() || user->uid != actingUserId)
        return ServerFailure(QStringLiteral("Permission denied: not the signed-in user"));
    return {};
}

Failure notAChatMember() {
    return ServerFailure(QStringLiteral("Permission denied: not a member of this chat room"));
}

} // namespace morvik
