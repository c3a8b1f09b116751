/*
 * Checks how the attachment queue loads its list from the preferences, passes items to an uploader
 * and stores what is left. Most tests write JSON under the queue's key, call processQueue with an
 * uploader that succeeds or fails, and then compare the items in memory with the stored list,
 * which differ on purpose: completed items stay in memory only. The last tests cover the
 * conversion of a single item from and to JSON.
 */
#include "app/core/offline/maintenance/offline_attachment_queue.h"

#include "app/core/plugins/preferences_store.h"
#include "app/core/logging/app_log.h"
#include "app/core/enterprise/enterprise_logger.h"

#include "support/console_capture.h"
#include "support/temporary_folder.h"

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// Shared by the manual clock and the item reader, so a default creation time can be compared
// exactly.
const QDateTime now(QDate(2024, 6, 3), QTime(9, 0));

// Holds each key the writer puts out, with null for an absent path or error. The round trip at the
// end compares against it, so a new field in the writer has to be added here too.
Json item(const char* id, const char* status) {
    return Json{{"id", id},
                {"localPath", "/tmp/a.pdf"},
                {"entityType", "student"},
                {"entityId", "st1"},
                {"fileName", "a.pdf"},
                {"mimeType", "application/pdf"},
                {"schoolId", "s1"},
                {"createdAt", "2024-06-01T08:00:00.000"},
                {"status", status},
                {"retryCount", 0},
                {"remotePath", nullptr},
                {"lastError", nullptr}};
}

// The path depends on the id alone, so a1 gives files/a1 and a test can tell which item was
// uploaded.
FailureOr<QString> uploadTo(const OfflineAttachmentItem& item) {
    return QStringLiteral("files/") + item.id;
}

class OfflineAttachmentQueueTest : public ::testing::Test {
protected:
    OfflineAttachmentQueueTest() {
        EnterpriseLogger::resetForTesting(clock, AppEnvironment::development);
        AppLog::setEnvironmentForTesting(AppEnvironment::development);
    }
    ~OfflineAttachmentQueueTest() override {
        EnterpriseLogger::resetForTesting();
        AppLog::resetEnvironmentForTesting();
    }

    void storeText(const QString& text) {
        ASSERT_TRUE(preferences.setString(QString::fromLatin1(OfflineAttachmentQueue::preferenceKey), text));
    }
    void storeItems(const Json& items) { storeText(fromStd(items.dump())); }
    Json storedItems() const {
        // A missing key becomes the text null and parses to a JSON null, which is not equal to an
        // empty array. Nothing stored and an empty list stored thus remain different results.
        return Json::parse(toStd(preferences.getString(QString::fromLatin1(OfflineAttachmentQueue::preferenceKey))
                                     .value_or(QStringLiteral("null"))));
    }

    testing::TemporaryFolder folder;
    JsonFilePreferencesStore preferences{folder.filePath(QStringLiteral("preferences.json"))};
    ManualClock clock{now};
    OfflineAttachmentQueue queue{[this]() -> FailureOr<PreferencesStore*> { return &preferences; }, clock};
    testing::ConsoleCapture console;
};

TEST_F(OfflineAttachmentQueueTest, UploadsThePendingItemAndStoresOnlyWhatIsLeft) {
    storeItems(Json::array({item("a1", "pending"), item("a2", "completed")}));

    // Counts the uploads of this run: a2 was completed before and is not sent again.
    EXPECT_EQ(queue.processQueue(uploadTo), 1);

    ASSERT_EQ(queue.items().size(), 2u);
    EXPECT_EQ(queue.items()[0].status, AttachmentQueueStatus::completed);
    EXPECT_EQ(queue.items()[0].remotePath, QStringLiteral("files/a1"));
    EXPECT_EQ(storedItems(), Json::array());
}

TEST_F(OfflineAttachmentQueueTest, AFailedUploadIsKeptWithItsErrorAndTriedAgainNextTime) {
    // An item that failed earlier is tried along with the pending one, so this run covers one
    // failure and one success.
    storeItems(Json::array({item("a1", "pending"), item("a2", "failed")}));
    const auto failing = [](const OfflineAttachmentItem& item) -> FailureOr<QString> {
        if (item.id == u"a1") return NetworkFailure(QStringLiteral("connection reset"));
        return uploadTo(item);
    };

    // Only a2 is counted. The failure of a1 does not stop the run from reaching it.
    EXPECT_EQ(queue.processQueue(failing), 1);

    const auto& failed = queue.items()[0];
    EXPECT_EQ(failed.status, AttachmentQueueStatus::failed);
    EXPECT_EQ(failed.retryCount, 1);
    EXPECT_EQ(failed.lastError, QStringLiteral("connection reset"));
    Json expected = item("a1", "failed");
    expected["retryCount"] = 1;
    expected["lastError"] = "connection reset";
    // Only the failed item is written back, with its error and raised retry count, so it can be
    // tried again after a restart.
    EXPECT_EQ(storedItems(), Json::array({expected}));
    EXPECT_EQ(EnterpriseLogger::entries().back().data, (Json{{"id", "a1"}, {"error", "connection reset"}}));
    // One failure gives two console lines, one from the enterprise logger and one from the
    // application log, each in its own format.
    EXPECT_EQ(console.matching(QStringLiteral("attachment upload failed")),
              (QStringList{
                  QStringLiteral(
                      "[Enterprise][warning][offline] attachment upload failed | {id: a1, error: connection reset}"),
                  QStringLiteral("[Morvik][WARN][offline] attachment upload failed | id=a1 error=connection reset")}));

    // The second attempt follows at once with the clock unmoved, so a failed item has no waiting
    // time.
    EXPECT_EQ(queue.processQueue(uploadTo), 1);
    EXPECT_EQ(queue.items()[0].status, AttachmentQueueStatus::completed);
    EXPECT_EQ(queue.items()[0].lastError, std::nullopt);
    // Success clears the error but keeps the count of earlier failures.
    EXPECT_EQ(queue.items()[0].retryCount, 1);
    EXPECT_EQ(storedItems(), Json::array());
}

TEST_F(OfflineAttachmentQueueTest, TheStoredListIsReadOncePerProcess) {
    storeItems(Json::array({item("a1", "uploading")}));
    queue.ensureLoaded();
    // Written behind the queue's back after loading. The queue keeps working from its memory, so
    // a2 is never seen.
    storeItems(Json::array({item("a2", "pending")}));

    // Zero for two reasons: a2 was not read, and a1 is marked uploading, which is not a status
    // that gets sent.
    EXPECT_EQ(queue.processQueue(uploadTo), 0);
    ASSERT_EQ(queue.items().size(), 1u);
    EXPECT_EQ(queue.items()[0].id, QStringLiteral("a1"));
}

TEST_F(OfflineAttachmentQueueTest, AnUndecodableListIsReportedAndLeftAsItIs) {
    // Cut off in the middle of an object, so the whole list fails to decode and not just one
    // element.
    storeText(QStringLiteral(R"([{"id": "a1")"));

    EXPECT_EQ(queue.processQueue(uploadTo), 0);

    EXPECT_EQ(EnterpriseLogger::entries().at(0).message, QStringLiteral("attachment queue load failed"));
    EXPECT_TRUE(EnterpriseLogger::entries().at(0).data.contains("error"));
    // The run must not store its empty list over the text it could not read, or the items in it
    // would be lost.
    EXPECT_EQ(preferences.getString(QString::fromLatin1(OfflineAttachmentQueue::preferenceKey)),
              QStringLiteral(R"([{"id": "a1")"));
}

TEST_F(OfflineAttachmentQueueTest, ElementsThatAreNotObjectsAreSkipped) {
    // The string and the number are passed over without an error, and the one object between them
    // is still loaded and sent.
    storeItems(Json::array({"a0", item("a1", "pending"), 3}));

    EXPECT_EQ(queue.processQueue(uploadTo), 1);
    EXPECT_EQ(queue.items().size(), 1u);
}

struct ItemReadCase {
    const char* name;
    Json stored;
    // What differs from an item with every default, created now.
    std::function<void(OfflineAttachmentItem&)> differences;

    friend void PrintTo(const ItemReadCase& c, std::ostream* out) { *out << c.name; }
};

class OfflineAttachmentItemRead : public ::testing::TestWithParam<ItemReadCase> {};

TEST_P(OfflineAttachmentItemRead, FillsWhatIsMissing) {
    const auto& c = GetParam();
    OfflineAttachmentItem expected;
    // The reader takes the current time as an argument and uses it when createdAt is missing or
    // cannot be read.
    expected.createdAt = now;
    c.differences(expected);
    EXPECT_EQ(offlineAttachmentItemFromJson(c.stored, now), expected);
}

// A bad field costs only itself: with an unknown status and an unreadable time, the id a1 and the
// retry count 2 are still taken. A value of the wrong type is not converted, so the text "2"
// leaves the retry count at its default, and the number 7 does not become an id.
INSTANTIATE_TEST_SUITE_P(
    Cases, OfflineAttachmentItemRead,
    ::testing::Values(ItemReadCase{"an empty object", Json::object(), [](OfflineAttachmentItem&) {}},
                      ItemReadCase{
                          "an unknown status is pending and an unreadable time now",
                          Json{{"id", "a1"}, {"status", "lost"}, {"createdAt", "yesterday"}, {"retryCount", 2}},
                          [](OfflineAttachmentItem& item) {
                              item.id = QStringLiteral("a1");
                              item.retryCount = 2;
                          }},
                      ItemReadCase{"mistyped fields take their defaults",
                                   Json{{"id", 7}, {"mimeType", nullptr}, {"retryCount", "2"}, {"remotePath", false}},
                                   [](OfflineAttachmentItem&) {}},
                      ItemReadCase{"remote path and error read back",
                                   Json{{"status", "failed"},
                                        {"remotePath", "files/a1"},
                                        {"lastError", "timeout"},
                                        {"createdAt", "2024-06-01T08:00:00.000"}},
                                   [](OfflineAttachmentItem& item) {
                                       item.createdAt = QDateTime(QDate(2024, 6, 1), QTime(8, 0));
                                       item.status = AttachmentQueueStatus::failed;
                                       item.remotePath = QStringLiteral("files/a1");
                                       item.lastError = QStringLiteral("timeout");
                                   }}));

TEST(OfflineAttachmentItemJson, WritesEveryKeyAndReadsBack) {
    const Json stored = item("a1", "failed");
    const auto read = offlineAttachmentItemFromJson(stored, now);
    // Comparing the whole object also checks the form of the values: the time keeps its
    // milliseconds and the absent path and error are written as null instead of being left out.
    EXPECT_EQ(offlineAttachmentItemToJson(read), stored);
}

} // namespace
} // namespace morvik
