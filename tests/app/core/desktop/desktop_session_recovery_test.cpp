/*
 * Checks how DesktopSessionRecovery turns stored leftovers of the last run into a plan and then
 * carries it out. It reads a saved session, a backup checkpoint and a list of operations;
 * buildRecoveryPlan() makes actions of them, ending with "sync", and recoverAutomatically()
 * settles what it can and records a "restore" outcome in the operation history. The tests write
 * raw text under the storage keys and compare what is stored afterwards. A manual clock makes the
 * stamps predictable.
 */
#include "app/core/desktop/desktop_session_recovery.h"

#include "app/core/desktop/desktop_operation_history.h"
#include "app/core/utils/date_time_text.h"

#include "desktop_test_support.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace morvik {
namespace {

using testing::DesktopStorage;
using testing::TemporaryFolder;

// Keeps the order of the plan, which the tests compare along with the kinds.
std::vector<QString> kindsOf(const SessionRecoveryPlan& plan) {
    std::vector<QString> kinds;
    for (const auto& action : plan.actions)
        kinds.push_back(action.kind);
    return kinds;
}

class SessionRecoveryTest : public ::testing::Test {
protected:
    // ASSERT_TRUE leaves only this helper when it fails; the test that called it goes on with the
    // failure recorded.
    void store(const char* key, const QString& text) { ASSERT_TRUE(desktop.storage.setString(key, text)); }
    Json stored(const char* key) const { return desktop.storage.getJson(key).value_or(Json()); }

    // The newest "restore" outcome in the operation history.
    Json lastRestore() const {
        const Json restores = stored("history.restore");
        // The history puts its newest item in front. Null JSON means that no restore has been
        // recorded yet.
        return restores.is_null() ? Json() : restores.at("items").front();
    }

    std::vector<QString> plannedKinds() const {
        const auto plan = recovery.buildRecoveryPlan();
        // EXPECT is used because ASSERT cannot return from a function with a result. The streamed
        // message is evaluated only on failure, so failure() is not asked of a plan that
        // succeeded.
        EXPECT_TRUE(plan) << plan.failure().message.toStdString();
        // A failed plan gives an empty list, which no caller can mistake for a good one, since
        // each plan expected here contains at least "sync".
        return plan ? kindsOf(*plan) : std::vector<QString>{};
    }

    // Each member is built from ones above it: storage from the folder, history from storage and
    // clock, recovery from all three. Moving one up would hand out something not yet constructed.
    TemporaryFolder root;
    DesktopStorage desktop{root.path()};
    ManualClock clock{QDateTime(QDate(2024, 6, 3), QTime(8, 30))};
    DesktopOperationHistory history{desktop.storage, clock};
    DesktopSessionRecovery recovery{desktop.storage, history, clock};
};

TEST_F(SessionRecoveryTest, FirstStartPlansOnlyTheSyncAndRecordsNoItems) {
    const auto plan = recovery.buildRecoveryPlan();
    ASSERT_TRUE(plan);
    // "sync" is planned even with nothing stored, and carries an empty object as its payload.
    EXPECT_EQ(plan->actions, (std::vector<SessionRecoveryAction>{{"sync", Json::object()}}));

    ASSERT_TRUE(recovery.recoverAutomatically());

    // The delimiter x is needed because "(0 items)" is followed by a quote, and that pair of
    // characters would end a plain raw string.
    EXPECT_EQ(lastRestore().dump(), R"x({"at":"2024-06-03T08:30:00.000","kind":"restore","success":true,)x"
                                    R"x("message":"Session recovery completed (0 items)","path":null,)x"
                                    R"x("itemCount":null,"durationMs":null,"details":{"actions":["sync"]}})x");
}

TEST_F(SessionRecoveryTest, ABackupCutShortAfterAnEarlierCloseIsMarkedInterruptedOnce) {
    // The session is saved as of the evening before, since saveSession() stamps it with the time
    // of the clock.
    clock.set(QDateTime(QDate(2024, 6, 2), QTime(17, 45)));
    ASSERT_TRUE(recovery.saveSession(
        Json{{"closedAt", "2024-06-02T17:45:00.000"}, {"window", {{"width", 1280}}}, {"workspace", Json::object()}}));
    // The checkpoint started at 17:40 and still says "running" although the session closed at
    // 17:45, so the backup never reached its end.
    store(DesktopSessionRecovery::backupCheckpointKey,
          R"({"id":"run-7","startedAt":"2024-06-02T17:40:00.000","status":"running"})");
    clock.set(QDateTime(QDate(2024, 6, 3), QTime(8, 30)));

    const auto plan = recovery.buildRecoveryPlan();
    ASSERT_TRUE(plan);
    ASSERT_EQ(kindsOf(*plan), (std::vector<QString>{"session", "backup", "sync"}));
    // The payload is the whole stored session, including the "savedAt" that saveSession() added.
    EXPECT_EQ(plan->actions[0].payload, recovery.loadSession().value());
    EXPECT_EQ(plan->actions[1].payload["id"], "run-7");

    ASSERT_TRUE(recovery.recoverAutomatically());

    // Only the status changes and "recoveredAt" is appended with the clock's time; id and start
    // time are kept.
    EXPECT_EQ(stored(DesktopSessionRecovery::backupCheckpointKey).dump(),
              R"({"id":"run-7","startedAt":"2024-06-02T17:40:00.000","status":"interrupted",)"
              R"("recoveredAt":"2024-06-03T08:30:00.000"})");
    // The number is not the number of actions. This plan has three actions and reports 2, while
    // the next one, with just session and sync, reports 0; so the interrupted backup alone
    // accounts for both.
    EXPECT_EQ(lastRestore()["message"], "Session recovery completed (2 items)");
    EXPECT_EQ(lastRestore()["details"], (Json{{"actions", {"session", "backup", "sync"}}}));

    // The next start finds the backup settled and only the session left.
    ASSERT_TRUE(recovery.recoverAutomatically());
    // The checkpoint now says "interrupted" and is no longer planned. The session is not used up
    // by a recovery, so it appears again.
    EXPECT_EQ(lastRestore()["message"], "Session recovery completed (0 items)");
    EXPECT_EQ(lastRestore()["details"], (Json{{"actions", {"session", "sync"}}}));
}

TEST_F(SessionRecoveryTest, ClosesUnfinishedBackupsExportsAndImportsAndLeavesTheRest) {
    // Mixes entries of each sort: numbers and text among the objects, a finished export, an id
    // that is a number, a kind without automatic closing, a missing kind and a status that is not
    // text.
    store(DesktopSessionRecovery::recoveryListKey, R"({"items": [
        {"operationId": "b1", "kind": "backup", "status": "running"},
        42,
        {"operationId": "e1", "kind": "export", "status": "running"},
        {"operationId": "e0", "kind": "export", "status": "completed"},
        "text",
        {"operationId": 7, "kind": "import", "status": "running"},
        {"operationId": "r1", "kind": "report", "status": "running"},
        {"operationId": "n1", "status": "running"},
        {"operationId": "i0", "kind": "import", "status": 1}
    ]})");

    const auto unfinished = recovery.unfinishedOperations();
    ASSERT_TRUE(unfinished);
    std::vector<std::string> ids;
    // Turns the numeric id 7 into "7", so that ids of both types can be compared as text.
    for (const Json& entry : *unfinished)
        ids.push_back(jsonValueText(entry["operationId"]).toStdString());
    // Five of the nine entries are objects with the text status "running". The bare 42 and "text",
    // the completed e0 and i0 with status 1 fall out.
    EXPECT_EQ(ids, (std::vector<std::string>{"b1", "e1", "7", "r1", "n1"}));
    // An entry without a kind is planned as "unknown", and "sync" comes after all the entries.
    EXPECT_EQ(plannedKinds(), (std::vector<QString>{"backup", "export", "import", "report", "unknown", "sync"}));

    ASSERT_TRUE(recovery.recoverAutomatically());

    // b1, e1 and 7 are closed and removed. The rewritten list also loses the entries that were not
    // running, while r1 and n1 stay "running" and so will be planned again at the next start.
    EXPECT_EQ(stored(DesktopSessionRecovery::recoveryListKey),
              Json::parse(R"({"items": [{"operationId": "r1", "kind": "report", "status": "running"},
                                        {"operationId": "n1", "status": "running"}]})"));
    // Six actions were planned but only the three closed operations count; report, unknown and
    // sync add nothing.
    EXPECT_EQ(lastRestore()["message"], "Session recovery completed (3 items)");
    EXPECT_EQ(lastRestore()["details"],
              (Json{{"actions", {"backup", "export", "import", "report", "unknown", "sync"}}}));
}

TEST_F(SessionRecoveryTest, CompletingAnOperationKeepsOnlyTheOtherRunningEntries) {
    // The id "a" occurs twice with different kinds, to show that completing it removes both
    // entries.
    store(DesktopSessionRecovery::recoveryListKey, R"({"items": [
        {"operationId": "a", "kind": "export", "status": "running"},
        {"operationId": "b", "kind": "import", "status": "running"},
        {"operationId": "a", "kind": "backup", "status": "running"},
        {"operationId": "c", "kind": "export", "status": "completed"},
        [],
        {"operationId": 5, "kind": "export", "status": "running"}
    ]})");
    struct Step {
        const char* id;
        std::vector<std::string> left;
    };
    // The steps share one stored list. "a" removes both of its entries, and c and the empty array
    // vanish in the same rewrite, leaving b and 5. The text "5" matches the numeric id, "missing"
    // succeeds without removing a thing, and "b" empties the list.
    const std::vector<Step> steps{{"a", {"b", "5"}}, {"5", {"b"}}, {"missing", {"b"}}, {"b", {}}};

    for (const Step& step : steps) {
        SCOPED_TRACE(step.id);
        ASSERT_TRUE(recovery.completeOperation(step.id));
        std::vector<std::string> left;
        // Held in a variable because the loop runs over a part of it; a temporary would be gone
        // before the first round. at() throws if "items" is missing, so even an emptied list must
        // still be stored as one.
        const Json list = stored(DesktopSessionRecovery::recoveryListKey);
        for (const Json& entry : list.at("items"))
            left.push_back(jsonValueText(entry["operationId"]).toStdString());
        EXPECT_EQ(left, step.left);
    }
}

// A value stored under one key that gives recovery nothing to do.
struct NothingToRecover {
    const char* name;
    const char* key;
    const char* text;
    friend void PrintTo(const NothingToRecover& c, std::ostream* os) { *os << c.name; }
};

class SessionRecoveryNothingToRecoverTest : public SessionRecoveryTest,
                                            public ::testing::WithParamInterface<NothingToRecover> {};

TEST_P(SessionRecoveryNothingToRecoverTest, PlansOnlyTheSyncAndLeavesTheStoredValue) {
    store(GetParam().key, GetParam().text);

    EXPECT_EQ(plannedKinds(), (std::vector<QString>{"sync"}));
    ASSERT_TRUE(recovery.recoverAutomatically());

    // Compares the text itself: a value that cannot be used is neither repaired nor removed by the
    // recovery.
    EXPECT_EQ(desktop.storage.getString(GetParam().key), GetParam().text);
    EXPECT_EQ(lastRestore()["message"], "Session recovery completed (0 items)");
}

// A checkpoint counts only with the text status "running"; finished, failed, interrupted, numeric
// and missing ones do not. An empty object is no session, and in the list case "items" is well
// formed but holds nothing running.
INSTANTIATE_TEST_SUITE_P(
    StoredValues, SessionRecoveryNothingToRecoverTest,
    ::testing::Values(
        NothingToRecover{"completedBackup", DesktopSessionRecovery::backupCheckpointKey,
                         R"({"id":"run-1","status":"completed","path":"/b/a.zip","sha256":"811c9dc5811c9dc5"})"},
        NothingToRecover{"failedBackup", DesktopSessionRecovery::backupCheckpointKey,
                         R"({"id":"run-1","status":"failed","error":"disk full"})"},
        NothingToRecover{"interruptedBackup", DesktopSessionRecovery::backupCheckpointKey,
                         R"({"id":"run-1","status":"interrupted"})"},
        NothingToRecover{"backupStatusNotText", DesktopSessionRecovery::backupCheckpointKey,
                         R"({"id":"run-1","status":1})"},
        NothingToRecover{"backupWithoutStatus", DesktopSessionRecovery::backupCheckpointKey, R"({"id":"run-1"})"},
        NothingToRecover{"backupNotJson", DesktopSessionRecovery::backupCheckpointKey, "{broken"},
        NothingToRecover{"emptySession", DesktopSessionRecovery::sessionKey, "{}"},
        NothingToRecover{"sessionNotAnObject", DesktopSessionRecovery::sessionKey, "[1]"},
        NothingToRecover{"listNotJson", DesktopSessionRecovery::recoveryListKey, "{broken"},
        NothingToRecover{"listNotAnObject", DesktopSessionRecovery::recoveryListKey, R"([{"status":"running"}])"},
        NothingToRecover{"listWithoutItems", DesktopSessionRecovery::recoveryListKey, R"({"other":[]})"},
        NothingToRecover{"listOfFinishedItems", DesktopSessionRecovery::recoveryListKey,
                         R"({"items":[{"operationId":"e1","kind":"export","status":"completed"},"text"]})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionRecoveryTest, ARecoveryListWhoseItemsAreNotAListFailsAndChangesNothing) {
    const QString list = R"({"items": {"operationId": "b1", "kind": "backup", "status": "running"}})";
    // This checkpoint could be recovered by itself. It is here to show that the bad list stops the
    // recovery before the backup is marked.
    const QString checkpoint = R"({"id":"run-1","status":"running"})";
    store(DesktopSessionRecovery::recoveryListKey, list);
    store(DesktopSessionRecovery::backupCheckpointKey, checkpoint);

    const auto unfinished = recovery.unfinishedOperations();
    ASSERT_FALSE(unfinished);
    EXPECT_TRUE(unfinished.failure().message.contains("session.recovery"))
        << unfinished.failure().message.toStdString();
    // The failure is passed on by each of the three calls that need the list; no partial plan is
    // returned.
    EXPECT_FALSE(recovery.buildRecoveryPlan());
    EXPECT_FALSE(recovery.completeOperation("b1"));
    EXPECT_FALSE(recovery.recoverAutomatically());

    EXPECT_EQ(desktop.storage.getString(DesktopSessionRecovery::recoveryListKey), list);
    EXPECT_EQ(desktop.storage.getString(DesktopSessionRecovery::backupCheckpointKey), checkpoint);
    // No restore is recorded for a recovery that failed.
    EXPECT_EQ(lastRestore(), Json());
}

TEST_F(SessionRecoveryTest, SavingASessionStampsItAndReplacesTheLastOne) {
    EXPECT_EQ(recovery.loadSession(), std::nullopt);
    clock.set(QDateTime(QDate(2024, 6, 2), QTime(17, 45, 12, 250)));
    ASSERT_TRUE(recovery.saveSession(Json{{"closedAt", "2024-06-02T17:45:12.250"},
                                          {"window", {{"x", 10}, {"width", 1280}, {"maximized", false}}},
                                          {"workspace", {{"profile", "finance"}}}}));

    // "savedAt" is added behind the caller's own fields, which keep their order, and has
    // milliseconds like the clock.
    EXPECT_EQ(recovery.loadSession().value_or(Json()).dump(),
              R"({"closedAt":"2024-06-02T17:45:12.250","window":{"x":10,"width":1280,"maximized":false},)"
              R"("workspace":{"profile":"finance"},"savedAt":"2024-06-02T17:45:12.250"})");

    // 3600 seconds after 17:45:12.250 is 18:45:12.250. The second session replaces the first
    // completely: window and workspace are not carried over.
    clock.advanceSeconds(3600);
    ASSERT_TRUE(recovery.saveSession(Json{{"closedAt", "2024-06-02T18:45:12.250"}}));
    EXPECT_EQ(recovery.loadSession().value_or(Json()).dump(),
              R"({"closedAt":"2024-06-02T18:45:12.250","savedAt":"2024-06-02T18:45:12.250"})");

    // A session must be an object. The array is refused and the last good session stays loadable.
    EXPECT_FALSE(recovery.saveSession(Json::array({1, 2})));
    EXPECT_EQ(recovery.loadSession().value_or(Json())["closedAt"], "2024-06-02T18:45:12.250");
}

TEST(SessionRecoveryStorageTest, StorageErrorsReachTheCaller) {
    TemporaryFolder root;
    // Declared before the store, since the writer below captures it by reference.
    bool failWrites = false;
    auto paths = testing::resolverInside(root.path());
    // Stands in for writing the file: it either fails with "disk full" or reports success without
    // writing anything.
    JsonFilePreferencesStore store(root.path() + "/preferences.json", [&](const QString&, const QByteArray&) {
        return failWrites ? FailureOr<void>(GenericFailure("disk full")) : FailureOr<void>();
    });
    NativeStorageProvider storage(*paths, &store);
    storage.initialize();
    DesktopOperationHistory history(storage);
    DesktopSessionRecovery recovery(storage, history);
    // Switched on only now, so that setting up the storage succeeds and the failures come from the
    // calls under test.
    failWrites = true;

    const auto saved = recovery.saveSession(Json{{"closedAt", "2024-06-02T17:45:00.000"}});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.failure().message, "disk full");
    // Recovery has to write as well, and hands on the storage's own message unchanged.
    const auto recovered = recovery.recoverAutomatically();
    ASSERT_FALSE(recovered);
    EXPECT_EQ(recovered.failure().message, "disk full");
}

} // namespace
} // namespace morvik
