/*
 * Checks DesktopOperationHistory against storage set up in a temporary folder, with a manual clock
 * so that stored text can be compared exactly. Outcomes go in through record() and are read back
 * as raw JSON from the key of their kind, which pins the stored format as well as the order. A
 * list holds its newest item first and stops at 100. Unusable stored values are replaced by a
 * fresh list, except when "items" is there but is no list: then record() fails and the stored text
 * stays.
 */
#include "app/core/desktop/desktop_operation_history.h"

#include "desktop_test_support.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::DesktopStorage;
using testing::TemporaryFolder;

class OperationHistoryTest : public ::testing::Test {
protected:
    // Reads through the storage, not through the history, so a test sees what was really written.
    // A kind with nothing readable gives null JSON.
    Json stored(const QString& kind) const {
        return desktop.storage.getJson(DesktopOperationHistory::storageKey(kind)).value_or(Json());
    }

    // The order of the members matters: root supplies the path for desktop, and history is built
    // from desktop.storage and clock. They are destroyed in reverse, so the folder goes last.
    TemporaryFolder root;
    DesktopStorage desktop{root.path()};
    ManualClock clock{QDateTime(QDate(2024, 6, 1), QTime(22, 0))};
    DesktopOperationHistory history{desktop.storage, clock};
};

TEST_F(OperationHistoryTest, StoresEachOutcomeFirstInItsKindsList) {
    ASSERT_TRUE(history.record("backup", "Backup created", true, QString("/backups/a.zip"), 1250,
                               Json{{"sizeBytes", 4096}, {"sha256", "ab12"}}));
    // Gives the second item a time of its own: 22:00:00 plus 60 seconds is the 22:01:00 expected
    // below.
    clock.advanceSeconds(60);
    ASSERT_TRUE(history.record("backup", "disk full", false));
    ASSERT_TRUE(history.record("restore", "Session recovery completed (2 items)", true, std::nullopt, std::nullopt,
                               Json{{"actions", {"close_operation", "mark_backup"}}}));

    const Json backups = stored("backup");
    ASSERT_EQ(backups["items"].size(), 2u);
    // Comparing the dumped text fixes the order of the fields too. Arguments left out of record()
    // are written as null, and left-out details as an empty object.
    EXPECT_EQ(backups["items"][0].dump(), R"({"at":"2024-06-01T22:01:00.000","kind":"backup","success":false,)"
                                          R"("message":"disk full","path":null,"itemCount":null,)"
                                          R"("durationMs":null,"details":{}})");
    EXPECT_EQ(backups["items"][1].dump(), R"({"at":"2024-06-01T22:00:00.000","kind":"backup","success":true,)"
                                          R"("message":"Backup created","path":"/backups/a.zip","itemCount":null,)"
                                          R"("durationMs":1250,"details":{"sizeBytes":4096,"sha256":"ab12"}})");

    const Json restores = stored("restore");
    ASSERT_EQ(restores["items"].size(), 1u);
    EXPECT_EQ(restores["items"][0]["message"], "Session recovery completed (2 items)");
    EXPECT_EQ(restores["items"][0]["details"]["actions"][1], "mark_backup");
}

TEST_F(OperationHistoryTest, TheHundredAndFirstItemPushesTheOldestOut) {
    // Item 101 ends up in front and 101 - 100 = 1 item is dropped, "run 1", so the list ends with
    // "run 2".
    for (int i = 1; i <= 101; ++i)
        ASSERT_TRUE(history.record("backup", QStringLiteral("run %1").arg(i), true));

    const Json items = stored("backup")["items"];
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.front()["message"], "run 101");
    EXPECT_EQ(items.back()["message"], "run 2");
}

struct StoredStart {
    const char* name;
    const char* text; // stored under "history.backup"; null for nothing stored
    // Messages expected to survive, in their stored order, behind the new item.
    std::vector<std::string> keptMessages;
    friend void PrintTo(const StoredStart& s, std::ostream* os) { *os << s.name; }
};

// WithParamInterface adds the parameter to a fixture that already derives from Test; TestWithParam
// would bring in Test a second time.
class OperationHistoryStartTest : public OperationHistoryTest, public ::testing::WithParamInterface<StoredStart> {};

TEST_P(OperationHistoryStartTest, KeepsOnlyTheObjectItemsAlreadyStored) {
    // With null text the key is never written, which is a different case from a stored value that
    // cannot be used.
    if (GetParam().text) {
        ASSERT_TRUE(desktop.storage.setString(DesktopOperationHistory::storageKey("backup"), GetParam().text));
    }

    ASSERT_TRUE(history.record("backup", "new", true));

    std::vector<std::string> messages;
    const Json items = stored("backup")["items"];
    // value() throws on anything but an object, so a number or string that survived would fail the
    // test here.
    for (const Json& item : items)
        messages.push_back(item.value("message", "<none>"));
    std::vector<std::string> expected{"new"};
    expected.insert(expected.end(), GetParam().keptMessages.begin(), GetParam().keptMessages.end());
    EXPECT_EQ(messages, expected);
}

// In "mixedItems" two of the six entries are objects, so the list becomes "new", "old", "older".
// The other cases end with "new" alone. The case names become part of the test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    StoredHistory, OperationHistoryStartTest,
    ::testing::Values(StoredStart{"absent", nullptr, {}}, StoredStart{"notJson", "{broken", {}},
                      StoredStart{"notAnObject", "[1, 2]", {}}, StoredStart{"withoutItems", R"({"other": []})", {}},
                      StoredStart{"mixedItems",
                                  R"({"items": [1, "text", {"message": "old"}, null, [], {"message": "older"}]})",
                                  {"old", "older"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperationHistoryTest, ItemsThatAreNotAListFailAndStayAsStored) {
    const QString key = DesktopOperationHistory::storageKey("backup");
    const QString original = R"({"items": {"message": "old"}})";
    ASSERT_TRUE(desktop.storage.setString(key, original));

    const auto result = history.record("backup", "new", true);

    ASSERT_FALSE(result);
    EXPECT_TRUE(result.failure().message.contains("history.backup")) << result.failure().message.toStdString();
    // The same text as before shows that the failed call wrote nothing, so the message "old" is
    // not lost.
    EXPECT_EQ(desktop.storage.getString(key), original);
}

TEST(OperationHistoryStorageTest, AStorageErrorReachesTheCaller) {
    TemporaryFolder root;
    // A plain file stands where the preferences path needs a folder, so no write below it can
    // succeed, whatever rights the user has.
    QFile blocker(root.path() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto paths = testing::resolverInside(root.path());
    JsonFilePreferencesStore store(root.path() + "/blocker/preferences.json");
    NativeStorageProvider storage(*paths, &store);
    storage.initialize();
    DesktopOperationHistory history(storage);

    EXPECT_FALSE(history.record("backup", "Backup created", true));
}

} // namespace
} // namespace morvik
