/*
 * Stores raw documents in an in-memory database and checks what the notifications repository makes
 * of them through its one-time list, its live watch and its changes to single records. The
 * one-time list relies on an ordered query, with an unordered read sorted locally when that query
 * fails, and leaves out archived records; the watch keeps them. The fixture shares one backend
 * between the database and the tests, which lets a test make the next operations fail. Watch
 * results arrive through the event loop, so those tests process events before they look at a
 * result.
 */
#include "app/features/communication/data/notifications_repository_impl.h"

#include "app/features/communication/data/app_notification_dto.h"
#include "document_database/memory_document_database.h"
#include "morvik/platform/clock.h"
#include "support/event_loop.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

const QString ownerUid = QStringLiteral("parent-1");

class NotificationsRepositoryTest : public ::testing::Test {
protected:
    // Fills in the owner only when the fields name no user, so a test gives a userId just to store
    // someone else's record. It uses EXPECT because GoogleTest's ASSERT macros need a function
    // that returns void.
    DocumentReference store(const QString& id, DocumentMap fields) {
        if (!fields.contains(QStringLiteral("userId"))) fields.set(QStringLiteral("userId"), ownerUid);
        const DocumentReference reference = database.collection(QStringLiteral("notifications")).doc(id);
        EXPECT_TRUE(reference.set(fields));
        return reference;
    }
    // Reads past the repository, so the tests of changes see the document itself and not the
    // repository's view of it.
    DocumentMap storedFields(const QString& id) {
        return database.collection(QStringLiteral("notifications")).doc(id).get().value().data();
    }
    static QStringList idsOf(const std::vector<AppNotification>& notifications) {
        QStringList ids;
        for (const AppNotification& notification : notifications)
            ids << notification.id;
        return ids;
    }

    // Held apart from the database that wraps it, because failures are injected on the backend.
    std::shared_ptr<MemoryDocumentDatabase> backend = std::make_shared<MemoryDocumentDatabase>();
    DocumentDatabase database{backend};
    // Stands still, so a notification without any stored time gets a text that can be compared
    // exactly.
    ManualClock clock{QDateTime(QDate(2026, 6, 1), QTime(9, 0))};
    // Must stay below the database and the clock, since members are built in the order of their
    // declaration.
    NotificationsRepositoryImpl repository{database, clock};
};

// What each writer of the system stores, and the older forms, read as one notification.
struct StoredNotificationCase {
    const char* name;
    // May leave out userId; store then adds the owner.
    DocumentMap stored;
    std::function<void(const AppNotification&)> check;

    // GoogleTest calls this to describe the parameter; without it a failing case would be shown as
    // the raw bytes of the struct.
    friend void PrintTo(const StoredNotificationCase& c, std::ostream* out) { *out << c.name; }
};

// Joins the shared fixture with the parameter, so each case runs with a database and a clock of
// its own.
class StoredNotificationReading : public NotificationsRepositoryTest,
                                  public ::testing::WithParamInterface<StoredNotificationCase> {};

TEST_P(StoredNotificationReading, ReadsAsTheUsersNotification) {
    // Set before the read because stored timestamps become local text. This zone is five and a
    // half hours ahead of UTC, so a missing conversion shows up as a wrong time.
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    store(QStringLiteral("n-1"), GetParam().stored);
    // The live read: the ordered one leaves out records without a timestamp.
    std::optional<FailureOr<std::vector<AppNotification>>> read;
    // The callback writes to read by reference; read is declared first and so outlives the
    // subscription.
    Subscription watching = repository.watchUserNotifications(
        ownerUid, [&read](const FailureOr<std::vector<AppNotification>>& list) { read = list; });
    // An empty optional means that nothing has been delivered yet, which keeps waiting apart from
    // a delivered failure or an empty list.
    ASSERT_TRUE(testing::processEventsUntil([&] { return read.has_value(); }));
    ASSERT_TRUE(*read) << read->failure().message.toStdString();
    ASSERT_EQ((*read)->size(), 1u);
    EXPECT_EQ((*read)->front().id, QStringLiteral("n-1"));
    GetParam().check((*read)->front());
}

INSTANTIATE_TEST_SUITE_P(
    Writers, StoredNotificationReading,
    ::testing::Values(
        StoredNotificationCase{
            "the older form: body and type, a stored timestamp",
            {{"title", "Fee due"},
             {"body", "Pay by Friday"},
             {"type", "feeReminder"},
             {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 2), QTime(10, 5), Qt::UTC))}},
            [](const AppNotification& n) {
                EXPECT_EQ(n.message, QStringLiteral("Pay by Friday"));
                EXPECT_EQ(n.notificationType, QStringLiteral("feeReminder"));
                // 10:05 UTC plus 5:30 is 15:35, written as local time without a zone suffix.
                EXPECT_EQ(n.timestamp, QStringLiteral("2026-05-02T15:35:00.000"));
                // The stored record has no category and no isRead, so this value and the unread
                // state below are the defaults.
                EXPECT_EQ(n.category, QStringLiteral("Info"));
                EXPECT_FALSE(n.isRead);
            }},
        StoredNotificationCase{"message and notificationType win over body and type",
                               {{"message", "new"},
                                {"body", "old"},
                                {"notificationType", "general"},
                                {"type", "x"},
                                {"timestamp", "2026-05-01T08:00:00.000"}},
                               [](const AppNotification& n) {
                                   // Both spellings are present with different values, so reading
                                   // the older key first would give "old" here and "x" below.
                                   EXPECT_EQ(n.message, QStringLiteral("new"));
                                   EXPECT_EQ(n.notificationType, QStringLiteral("general"));
                               }},
        StoredNotificationCase{
            "no timestamp takes createdAt's",
            {{"title", "t"},
             {"createdAt", Timestamp::fromDateTime(QDateTime(QDate(2026, 5, 3), QTime(0, 0), Qt::UTC))}},
            [](const AppNotification& n) { EXPECT_EQ(n.timestamp, QStringLiteral("2026-05-03T05:30:00.000")); }},
        StoredNotificationCase{
            "neither takes now",
            {{"title", "t"}},
            [](const AppNotification& n) { EXPECT_EQ(n.timestamp, QStringLiteral("2026-06-01T09:00:00.000")); }},
        StoredNotificationCase{"a fee notice as fee collection writes it",
                               {{"userId", "parent-1"},
                                {"title", "Fee received"},
                                {"message", "Receipt R-1"},
                                {"category", "fees"},
                                {"isRead", false},
                                {"isArchived", false},
                                {"schoolId", "school-a"},
                                {"notificationType", "feeReceipt"},
                                {"deepLink", ""},
                                {"data", DocumentMap{{"ledgerId", "l-1"}, {"studentId", "s-1"}}},
                                {"timestamp", "2026-05-04T11:00:00.000"}},
                               [](const AppNotification& n) {
                                   // A stored category is taken as it is, even though it is
                                   // written differently from the default "Info".
                                   EXPECT_EQ(n.category, QStringLiteral("fees"));
                                   EXPECT_EQ(n.schoolId, QStringLiteral("school-a"));
                                   // A time stored as text passes through unshifted; only a stored
                                   // Timestamp is converted to the local zone.
                                   EXPECT_EQ(n.timestamp, QStringLiteral("2026-05-04T11:00:00.000"));
                                   EXPECT_EQ(n.data.value(QStringLiteral("ledgerId")).toText(), QStringLiteral("l-1"));
                                   EXPECT_EQ(n.deepLink, QString());
                               }},
        StoredNotificationCase{"a received push: no school, a server createdAt",
                               {{"title", "Exam tomorrow"},
                                {"message", "Maths"},
                                {"category", "Warning"},
                                {"notificationType", "examReminder"},
                                {"timestamp", "2026-05-05T07:00:00.000"},
                                {"createdAt", Timestamp::fromMillisSinceEpoch(0)},
                                {"isRead", true},
                                {"isArchived", false},
                                {"data", DocumentMap{{"examId", "e-1"}}},
                                {"fcmMessageId", "m-1"},
                                {"channel", "fcm"}},
                               [](const AppNotification& n) {
                                   // A missing school stays absent and does not become an empty
                                   // text.
                                   EXPECT_EQ(n.schoolId, std::nullopt);
                                   EXPECT_EQ(n.userId, QStringLiteral("parent-1"));
                                   // createdAt is the epoch here, so a read that preferred it
                                   // would give a time in 1970. It counts only when timestamp is
                                   // missing.
                                   EXPECT_EQ(n.timestamp, QStringLiteral("2026-05-05T07:00:00.000"));
                                   EXPECT_TRUE(n.isRead);
                               }}));

// The readable n-1 is not returned alone: one bad record turns the whole list into a failure,
// whose text names the field at fault.
TEST_F(NotificationsRepositoryTest, OneUnreadableNotificationFailsTheList) {
    store(QStringLiteral("n-1"), {{"title", "fine"}, {"timestamp", "2026-05-01T08:00:00.000"}});
    // The number 5 is not converted to text for a title.
    store(QStringLiteral("n-2"), {{"title", 5}, {"timestamp", "2026-05-02T08:00:00.000"}});
    const auto read = repository.getUserNotifications(ownerUid);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure(), ServerFailure(QStringLiteral("\"title\" is not a text")));
}

// The two records to be left out carry the latest times, May 4 and May 5, so either of them would
// come first if its filter were lost.
TEST_F(NotificationsRepositoryTest, ListsTheUsersOwnNewestFirstWithoutArchivedOnes) {
    store(QStringLiteral("old"), {{"timestamp", "2026-05-01T08:00:00.000"}});
    store(QStringLiteral("new"), {{"timestamp", "2026-05-03T08:00:00.000"}});
    store(QStringLiteral("archived"), {{"timestamp", "2026-05-04T08:00:00.000"}, {"isArchived", true}});
    store(QStringLiteral("other"), {{"userId", "someone-else"}, {"timestamp", "2026-05-05T08:00:00.000"}});
    const auto read = repository.getUserNotifications(ownerUid);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(idsOf(*read), (QStringList{"new", "old"}));
}

TEST_F(NotificationsRepositoryTest, WithTheOrderedQueryFailingTheUnorderedReadIsSortedHere) {
    // Neither the order of storing (middle, old, new) nor that of the ids (middle, new, old) is
    // the expected one, so the result can only come from sorting by time.
    store(QStringLiteral("middle"), {{"timestamp", "2026-05-02T08:00:00.000"}});
    store(QStringLiteral("old"), {{"timestamp", "2026-05-01T08:00:00.000"}});
    store(QStringLiteral("new"), {{"timestamp", "2026-05-03T08:00:00.000"}});
    // The single failure is used up by the ordered query; the unordered read that follows
    // succeeds.
    backend->failNextOperations(1, QStringLiteral("failed-precondition"),
                                QStringLiteral("The query requires an index"));
    const auto read = repository.getUserNotifications(ownerUid);
    ASSERT_TRUE(read) << read.failure().message.toStdString();
    EXPECT_EQ(idsOf(*read), (QStringList{"new", "middle", "old"}));

    // Two failures use up the ordered query and the fallback as well. Only then does the caller
    // get a failure, and it carries the backend's own text.
    backend->failNextOperations(2, QStringLiteral("unavailable"), QStringLiteral("offline"));
    const auto failed = repository.getUserNotifications(ownerUid);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().kind, Failure::Kind::server);
    EXPECT_TRUE(failed.failure().message.contains(QStringLiteral("offline"))) << failed.failure().message.toStdString();
}

// Unlike the one-time list, the watch delivers archived records too, so a caller that wants them
// hidden has to drop them itself.
TEST_F(NotificationsRepositoryTest, WatchesEveryNotificationOfTheUserSortedByItsTimestampText) {
    store(QStringLiteral("old"), {{"timestamp", "2026-05-01T08:00:00.000"}});
    store(QStringLiteral("archived"), {{"timestamp", "2026-05-04T08:00:00.000"}, {"isArchived", true}});
    std::optional<FailureOr<std::vector<AppNotification>>> latest;
    Subscription watching = repository.watchUserNotifications(
        ownerUid, [&latest](const FailureOr<std::vector<AppNotification>>& list) { latest = list; });
    ASSERT_TRUE(testing::processEventsUntil([&] { return latest.has_value(); }));
    ASSERT_TRUE(*latest);
    EXPECT_EQ(idsOf(**latest), (QStringList{"archived", "old"}));

    store(QStringLiteral("new"), {{"timestamp", "2026-05-05T08:00:00.000"}});
    // latest still holds the first list of two, so waiting for a value would end at once; the wait
    // is for the third record. The check of *latest comes first because a failure has no size to
    // ask for.
    ASSERT_TRUE(testing::processEventsUntil([&] { return *latest && (*latest)->size() == 3; }));
    EXPECT_EQ(idsOf(**latest), (QStringList{"new", "archived", "old"}));
}

TEST_F(NotificationsRepositoryTest, ChangesOneNotificationAndFailsForAMissingOne) {
    store(QStringLiteral("n-1"), {{"isRead", false}, {"isArchived", false}, {"timestamp", "2026-05-01T08:00:00.000"}});
    // Reads the document afresh on each call. The steps below build on one another, so their order
    // matters: archive starts from an unread record, which is what shows that it sets isRead as
    // well.
    const auto flags = [this] {
        const DocumentMap fields = storedFields(QStringLiteral("n-1"));
        return std::pair{fields.value(QStringLiteral("isRead")).toBool(),
                         fields.value(QStringLiteral("isArchived")).toBool()};
    };
    ASSERT_TRUE(repository.markAsRead(QStringLiteral("n-1")));
    EXPECT_EQ(flags(), std::pair(true, false));
    ASSERT_TRUE(repository.markAsUnread(QStringLiteral("n-1")));
    EXPECT_EQ(flags(), std::pair(false, false));
    ASSERT_TRUE(repository.archive(QStringLiteral("n-1")));
    EXPECT_EQ(flags(), std::pair(true, true)) << "archiving reads it too";
    ASSERT_TRUE(repository.unarchive(QStringLiteral("n-1")));
    EXPECT_EQ(flags(), std::pair(true, false)) << "unarchiving leaves it read";
    // The four changes touched only the flags; one that replaced the whole document would have
    // lost the timestamp.
    EXPECT_EQ(storedFields(QStringLiteral("n-1")).value(QStringLiteral("timestamp")).toText(),
              QStringLiteral("2026-05-01T08:00:00.000"));

    const auto missing = repository.markAsRead(QStringLiteral("gone"));
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    EXPECT_FALSE(repository.archive(QStringLiteral("gone")));
    // Neither failed change may leave a document behind, as a write that creates what it does not
    // find would.
    EXPECT_FALSE(database.collection(QStringLiteral("notifications")).doc(QStringLiteral("gone")).get()->exists());

    // Deleting removes the document itself, whereas archiving only sets a flag on it.
    ASSERT_TRUE(repository.deleteNotification(QStringLiteral("n-1")));
    EXPECT_FALSE(database.collection(QStringLiteral("notifications")).doc(QStringLiteral("n-1")).get()->exists());
}

// Title, message, category and data are written though the test leaves them unset, while userId,
// schoolId and deepLink get no key at all.
TEST(AppNotificationForm, WritesItsKeysInOrderAndOptionalOnesOnlyWhenPresent) {
    AppNotification notification;
    notification.id = QStringLiteral("n-1");
    notification.timestamp = QStringLiteral("2026-05-01T08:00:00.000");
    notification.notificationType = QStringLiteral("general");
    const Json json = appNotificationToJson(notification);
    std::vector<std::string> keys;
    // The expected order is not alphabetical, so this also holds the Json type to keeping keys in
    // the order of insertion.
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "message", "category", "timestamp", "isRead", "isArchived",
                                              "notificationType", "data"}));
}

} // namespace
} // namespace morvik
