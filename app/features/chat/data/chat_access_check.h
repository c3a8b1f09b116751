#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/register_access.h"

#include <QtCore/QString>

namespace morvik {

// What every chat write checks before it writes: `chatView`, and that the signed-in user is the one
// acting (`actingUserId`: the sender, the starting user, the reader). A refusal is a ServerFailure.
FailureOr<void> checkChatWriter(const RegisterAccessSources& access, const QString& actingUserId);

// The refusal of a room the signed-in user is not a participant of.
Failure notAChatMember();

} // namespace morvik
