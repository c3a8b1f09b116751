/*
 * Turns what is left in storage into a plan of actions and then settles part of that plan. The
 * plan is built from the saved session, the running entries of the recovery list and the backup
 * checkpoint; recovery walks it, rewrites the list for the operations it may close, marks the
 * checkpoint and finally records the outcome in the history. Stored status drives all of this:
 * once an entry is removed or the checkpoint is no longer "running", a later plan does not contain
 * it. The first storage error ends the recovery, and the writes made before it stay.
 */
#include "app/core/desktop/desktop_session_recovery.h"

#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/desktop/native_storage_provider.h"
#include "app/core/desktop/stored_record.h"
#include "app/core/utils/field_reader.h"
#include "app/core/utils/date_time_text.h"

namespace morvik {
namespace {

bool isRunning(const Json& entry) {
    return JsonFieldReader(entry).text("status") == QLatin1String("running");
}

// The field as text (numbers in the system's number text); none when it is missing or null.
std::optional<QString> fieldText(const Json& object, const char* key) {
    const Json* value = JsonFieldReader(object).value(key);
    return value ? std::optional<QString>(jsonValueText(*value)) : std::nullopt;
}

// "operationId" wins over "id" when both are present. Numbers become text, so an id stored as a
// number can be compared with the text ids used elsewhere.
std::optional<QString> operationIdOf(const Json& payload) {
    if (auto id = fieldText(payload, "operationId")) return id;
    return fieldText(payload, "id");
}

// Operations whose end the process may have cut off; the rest are left for their owners.
bool isClosedByRecovery(const QString& kind) {
    return kind == QLatin1String("backup") || kind == QLatin1String("export") || kind == QLatin1String("import");
}

} // namespace

FailureOr<void> DesktopSessionRecovery::saveSession(const Json& session) {
    // Anything but an object is refused because a "savedAt" field has to be added below.
    if (!session.is_object()) return GenericFailure(QStringLiteral("A session to save must be a JSON object"));
    Json saved = session;
    // Replaces a "savedAt" the session already carries, for example one that was loaded and is
    // saved again.
    saved["savedAt"] = toStd(isoDateTimeText(clock_.now()));
    return storage_.setJson(sessionKey, saved);
}

std::optional<Json> DesktopSessionRecovery::loadSession() const {
    return storage_.getJson(sessionKey);
}

FailureOr<std::vector<Json>> DesktopSessionRecovery::recoveryList() const {
    return readStoredItemsForRewrite(storage_, QLatin1String(recoveryListKey));
}

FailureOr<std::vector<Json>> DesktopSessionRecovery::unfinishedOperations() const {
    auto entries = recoveryList();
    if (!entries) return entries.failure();
    std::vector<Json> running;
    for (Json& entry : *entries)
        if (isRunning(entry)) running.push_back(std::move(entry));
    return running;
}

FailureOr<SessionRecoveryPlan> DesktopSessionRecovery::buildRecoveryPlan() const {
    auto operations = unfinishedOperations();
    if (!operations) return operations.failure();

    SessionRecoveryPlan plan;
    // A saved "{}" counts as no session and adds no action.
    if (auto session = loadSession(); session && !session->empty())
        plan.actions.push_back({QStringLiteral("session"), std::move(*session)});
    for (Json& operation : *operations) {
        QString kind = fieldText(operation, "kind").value_or(QString());
        // A missing kind and an empty one are treated alike. "unknown" is not a kind that recovery
        // closes, so such an entry stays in the list.
        if (kind.isEmpty()) kind = QStringLiteral("unknown");
        plan.actions.push_back({std::move(kind), std::move(operation)});
    }
    if (auto checkpoint = storage_.getJson(backupCheckpointKey); checkpoint && isRunning(*checkpoint))
        plan.actions.push_back({QStringLiteral("backup"), std::move(*checkpoint)});
    plan.actions.push_back({QStringLiteral("sync"), Json::object()});
    return plan;
}

FailureOr<SessionRecoveryResult> DesktopSessionRecovery::recoverAutomatically() {
    const auto plan = buildRecoveryPlan();
    // The plan holds its own copies, so rewriting the stored list inside the loop does not disturb
    // the iteration.
    if (!plan) return plan.failure();

    int recovered = 0;
    Json actionKinds = Json::array();
    for (const SessionRecoveryAction& action : plan->actions) {
        // Noted before the filter, so the history also names actions that are not closed here,
        // such as "session" and "sync".
        actionKinds.push_back(toStd(action.kind));
        if (!isClosedByRecovery(action.kind)) continue;
        // A backup taken from its checkpoint has only the run's "id"; it still counts as settled.
        const auto id = operationIdOf(action.payload);
        // Without an id there is nothing to look up in the list, so the operation is neither
        // removed nor counted.
        if (!id) continue;
        if (auto completed = completeOperation(*id); !completed) return completed.failure();
        ++recovered;
    }

    // Has to follow the building of the plan, which takes in the checkpoint only while its status
    // is still "running".
    const auto interrupted = markBackupInterrupted();
    if (!interrupted) return interrupted.failure();
    if (*interrupted) ++recovered;

    // The count covers settled items, not actions: a saved session, one running export with an
    // "operationId" and no running checkpoint give three actions but "(1 items)".
    const auto recorded = history_.record(QStringLiteral("restore"),
                                          QStringLiteral("Session recovery completed (%1 items)").arg(recovered), true,
                                          std::nullopt, std::nullopt, Json{{"actions", actionKinds}});
    if (!recorded) return recorded.failure();
    return SessionRecoveryResult{};
}

FailureOr<bool> DesktopSessionRecovery::markBackupInterrupted() {
    auto checkpoint = storage_.getJson(backupCheckpointKey);
    // False means there was nothing to mark, which is not an error; a failed write below is
    // reported as a failure instead.
    if (!checkpoint || !isRunning(*checkpoint)) return false;
    (*checkpoint)["status"] = "interrupted";
    (*checkpoint)["recoveredAt"] = toStd(isoDateTimeText(clock_.now()));
    if (auto stored = storage_.setJson(backupCheckpointKey, *checkpoint); !stored) return stored.failure();
    return true;
}

FailureOr<void> DesktopSessionRecovery::completeOperation(const QString& id) {
    const auto entries = recoveryList();
    if (!entries) return entries.failure();
    Json kept = Json::array();
    // With A and B running and C finished, completing A leaves just B. An id that matches nothing
    // still causes a rewrite that drops C.
    for (const Json& entry : *entries)
        if (isRunning(entry) && fieldText(entry, "operationId") != id) kept.push_back(entry);
    return writeStoredItems(storage_, recoveryListKey, std::move(kept));
}

} // namespace morvik
