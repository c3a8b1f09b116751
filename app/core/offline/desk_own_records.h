#pragma once

#include "app/core/errors/failure_or.h"
#include "app/core/session/app_user.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace morvik {

class DocumentDatabase;
class HybridOfflineBootstrap;

// The students whose records a user reads (`ownStudentRecordIds`), as the desk knows them. A parent's are
// read from the cloud while the desk is online, and the answer kept on the desk; while it is offline, the
// copy of the last answer (a download's among them) stands for it, and without one the cloud is asked
// (and its failure is the answer). Without a ready offline stack: the cloud alone.
FailureOr<std::optional<QStringList>> deskOwnStudentRecordIds(const DocumentDatabase& cloud,
                                                              const std::optional<AppUser>& user,
                                                              const HybridOfflineBootstrap* stack);

// As above, the cloud's answer read by `readCloud` (a parent register's record, say).
FailureOr<std::optional<QStringList>>
deskOwnStudentRecordIds(const std::optional<AppUser>& user, const HybridOfflineBootstrap* stack,
                        const std::function<FailureOr<std::optional<QStringList>>()>& readCloud);

} // namespace morvik
