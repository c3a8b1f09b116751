/*
 * Finds the student records linked to a user, keeping a local copy for parents. Offline, a parent
 * gets the kept copy if there is one; otherwise the cloud is read and a list it returns is stored
 * for next time.
 */
#include "app/core/offline/desk_own_records.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/sync/own_people_copy.h"
#include "app/core/session/own_records.h"
#include "app/core/utils/console.h"

namespace morvik {

FailureOr<std::optional<QStringList>> deskOwnStudentRecordIds(const DocumentDatabase& cloud,
                                                              const std::optional<AppUser>& user,
                                                              const HybridOfflineBootstrap* stack) {
    // The lambda captures by reference, which holds because it is called only during this call.
    return deskOwnStudentRecordIds(user, stack, [&] { return ownStudentRecordIds(cloud, user); });
}

FailureOr<std::optional<QStringList>>
deskOwnStudentRecordIds(const std::optional<AppUser>& user, const HybridOfflineBootstrap* stack,
                        const std::function<FailureOr<std::optional<QStringList>>()>& readCloud) {
    if (!user || user->role != UserRole::parent || !stack || !stack->isReady()) return readCloud();
    LocalDatabase& local = stack->localDb();
    if (!stack->connectivity().online())
        if (auto copy = rememberedOwnPeople(local, user->uid)) return std::optional<QStringList>(std::move(*copy));
    auto read = readCloud();
    // The first test rules out a failed read, the second an answer without a list; a list that
    // cannot be stored is still returned.
    if (read && *read)
        if (auto kept = rememberOwnPeople(local, user->uid, **read); !kept)
            Console::writeLine(QStringLiteral("The desk could not keep the parent's linked students: ") +
                               kept.failure().message);
    return read;
}

} // namespace morvik
