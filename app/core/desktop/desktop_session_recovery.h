#pragma once

#include "app/core/desktop/desktop_backup_service.h"
#include "app/core/errors/failure_or.h"
#include "morvik/platform/clock.h"
#include "app/core/utils/json.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace morvik {

class DesktopOperationHistory;
class NativeStorageProvider;

// One thing the last session left behind: "session" (the saved session), "backup" (a backup cut
// short), "sync" (always last), or the kind of an unfinished operation; `payload` is what it concerns.
struct SessionRecoveryAction {
    QString kind;
    Json payload = Json::object();

    bool operator==(const SessionRecoveryAction&) const = default;
};

struct SessionRecoveryPlan {
    std::vector<SessionRecoveryAction> actions;
};

// What automatic recovery settled goes into the operation history; the result itself carries nothing.
struct SessionRecoveryResult {};

// Remembers how the last session ended and, at the next start, closes what it left unfinished: the
// operations still "running" in the recovery list and a backup whose checkpoint is still "running".
// Storage errors, and a recovery list whose "items" is not a list, go back to the caller.
class DesktopSessionRecovery {
public:
    static constexpr const char* sessionKey = "session.state";
    static constexpr const char* recoveryListKey = "session.recovery";
    static constexpr const char* backupCheckpointKey = DesktopBackupService::checkpointStorageKey;

    DesktopSessionRecovery(NativeStorageProvider& storage, DesktopOperationHistory& history,
                           const Clock& clock = Clock::system())
        : storage_(storage), history_(history), clock_(clock) {}

    // Stores a copy of the session object with "savedAt", replacing the one saved before.
    FailureOr<void> saveSession(const Json& session);
    std::optional<Json> loadSession() const;

    // Copies of the recovery list's entries whose "status" is "running", in stored order.
    FailureOr<std::vector<Json>> unfinishedOperations() const;

    // The saved session (unless empty), each unfinished operation, a running backup, then "sync".
    FailureOr<SessionRecoveryPlan> buildRecoveryPlan() const;

    // Completes the unfinished backups, exports and imports, marks a running backup checkpoint
    // "interrupted" and records "Session recovery completed (<n> items)" as a "restore" outcome.
    FailureOr<SessionRecoveryResult> recoverAutomatically();

    // Rewrites the recovery list without the operation and without every entry no longer running.
    FailureOr<void> completeOperation(const QString& id);

private:
    // The object entries of the recovery list; empty when it is absent, unreadable or has no "items".
    FailureOr<std::vector<Json>> recoveryList() const;
    // Whether the backup checkpoint was still "running" and is now "interrupted".
    FailureOr<bool> markBackupInterrupted();

    NativeStorageProvider& storage_;
    DesktopOperationHistory& history_;
    const Clock& clock_;
};

} // namespace morvik
