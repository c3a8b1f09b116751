/*
 * Exercises the events calendar repository against stored documents, once for each of two database
 * backends. The tests write documents straight through the service, sign in as some role and then
 * compare what the repository returns or changes. They cover which school's events a member gets,
 * which notifications belong to the user's list, what a malformed document does to a read, and
 * that marking as read touches a single key of the user's own notification. Several sign-ins
 * follow one another in a test, while the stored documents stay in place.
 */
#include "app/features/events_calendar/data/events_calendar_repository_impl.h"

#include "support/register_cloud_fixture.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::registerUser;

// A fixed instant, 28 May 2026 at 20:26:40 UTC, so that it does not vary between runs.
const Timestamp eventsServerTime = Timestamp::fromMicrosSinceEpoch(1'780'000'000'000'000);

// Interprets the hour in local time, which is what makes eventsTimestamp(3, 5, 9) equal to the
// zoneless text "2026-03-05T09:00:00" wherever the test runs. The first test compares start dates
// across the two stored forms and depends on it.
Timestamp eventsTimestamp(int month, int day, int hour = 0) {
    return Timestamp::fromDateTime(QDateTime(QDate(2026, month, day), QTime(hour, 0), Qt::LocalTime));
}

class EventsCalendarRepositoryCloud : public testing::RegisterCloudFixture<EventsCalendarRepositoryImpl> {
protected:
    EventsCalendarRepositoryCloud() : RegisterCloudFixture(eventsServerTime) {}

    // Stores the same start and end in either of two forms, Timestamp values or text, so that a
    // test can expect equal dates from both.
    void storeEvent(const QString& id, const QString& school, bool timestamps = false) {
        DocumentMap data;
        data.set("schoolId", school);
        data.set("title", "Event " + id);
        data.set("type", "Sports");
        if (timestamps) {
            data.set("startDate", eventsTimestamp(3, 5, 9));
            data.set("endDate", eventsTimestamp(3, 6, 17));
        } else {
            data.set("startDate", "2026-03-05T09:00:00");
            data.set("endDate", "2026-03-06T17:00:00");
        }
        data.set("description", "Track and field");
        ASSERT_TRUE(service().collection("events").doc(id).set(data));
    }

    // A notification as its writers store it, for `user`, naming `school` where one is given.
    void storeNotification(const QString& id, const QString& user, const std::optional<QString>& school) {
        DocumentMap data;
        data.set("userId", user);
        // Without a school the key is left out altogether instead of being stored as null.
        if (school) data.set("schoolId", *school);
        data.set("title", "Note " + id);
        data.set("message", "Text of " + id);
        data.set("category", "general");
        data.set("notificationType", "info");
        data.set("timestamp", "2026-06-01T09:30:00");
        data.set("createdAt", FieldValue::serverTimestamp());
        data.set("isRead", false);
        data.set("isArchived", false);
        data.set("channel", "fcm");
        ASSERT_TRUE(service().collection("notifications").doc(id).set(data));
    }

    // Reads the document directly, not through the repository, so a test sees what is really
    // stored. A failed read fails the test and, like a document that does not exist, gives an
    // empty map.
    DocumentMap stored(const QString& id) const {
        auto snapshot = service().collection("notifications").doc(id).get();
        EXPECT_TRUE(snapshot);
        return snapshot && snapshot->exists() ? snapshot->data() : DocumentMap();
    }

    // Sorts the ids because these tests check which records come back, not their order. A failure
    // turns into a single entry with its message, so an expectation can name the error text in the
    // same comparison.
    template <class Record> static QStringList idsOf(const FailureOr<std::vector<Record>>& list) {
        if (!list) return {"failure: " + list.failure().message};
        QStringList ids;
        for (const Record& record : *list)
            ids << record.id;
        ids.sort();
        return ids;
    }
};

TEST_P(EventsCalendarRepositoryCloud, EveryMemberReadsTheEventsOfTheSchoolInEffect) {
    storeEvent("ev-text", "school-a");
    storeEvent("ev-ts", "school-a", true);
    storeEvent("ev-b", "school-b");
    for (UserRole role :
         {UserRole::schoolAdmin, UserRole::teacher, UserRole::accountant, UserRole::parent, UserRole::student}) {
        signIn(registerUser(role, "member-a"));
        // A limit of 1 is passed and both events are still expected: the test pins that this limit
        // does not shorten the list.
        const auto events = repository_->getEvents({.limit = 1});
        EXPECT_EQ(idsOf(events), QStringList({"ev-text", "ev-ts"})) << userRoleName(role).toStdString();
        // The size is checked before indexing, so a wrong result is reported by the expectation
        // above and does not lead to an access out of range.
        if (events && events->size() == 2) {
            EXPECT_EQ((*events)[0].startDate, (*events)[1].startDate);
        }
    }
    // This user has no school of their own, so the one given as the second argument of signIn
    // decides what is read.
    signIn(registerUser(UserRole::superAdmin, "root", std::nullopt), QStringLiteral("school-b"));
    EXPECT_EQ(idsOf(repository_->getEvents({})), QStringList({"ev-b"})) << "the previewed school";

    // One event without a description makes the whole read fail, although the two valid events of
    // school-a are still stored. No partial list is returned.
    DocumentMap broken;
    broken.set("schoolId", "school-a");
    broken.set("title", "No description");
    broken.set("type", "Sports");
    broken.set("startDate", "2026-03-05T09:00:00");
    broken.set("endDate", "2026-03-06T17:00:00");
    ASSERT_TRUE(service().collection("events").doc("ev-broken").set(broken));
    signIn(registerUser(UserRole::teacher, "teacher-a"));
    const auto failed = repository_->getEvents({});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure(), ServerFailure("\"description\" is not a text"));
}

// Two conditions decide the list: the notification must name the user, and its school must be the
// one in effect or be absent. That is why n-push appears, while n-other-school and n-colleague do
// not.
TEST_P(EventsCalendarRepositoryCloud, TheNotificationListHoldsTheUsersOwnOfTheSchoolInEffect) {
    storeNotification("n-own", "teacher-a", QStringLiteral("school-a"));
    storeNotification("n-push", "teacher-a", std::nullopt);
    storeNotification("n-other-school", "teacher-a", QStringLiteral("school-b"));
    storeNotification("n-colleague", "colleague-a", QStringLiteral("school-a"));
    for (UserRole role : {UserRole::teacher, UserRole::schoolAdmin}) {
        // An administrator may read the school's notifications but the list is still their own.
        signIn(registerUser(role, "teacher-a"));
        EXPECT_EQ(idsOf(repository_->getNotifications()), QStringList({"n-own", "n-push"}))
            << userRoleName(role).toStdString();
    }
    // The same uid signs in without a school, so the condition on the school falls away and
    // n-other-school joins the list. The condition on the user stays, which keeps n-colleague out.
    signIn(registerUser(UserRole::superAdmin, "teacher-a", std::nullopt));
    EXPECT_EQ(idsOf(repository_->getNotifications()), QStringList({"n-other-school", "n-own", "n-push"}))
        << "no school in effect: every one of the user's";
    // With nobody signed in the list is empty, not a failure.
    signIn(std::nullopt);
    EXPECT_EQ(idsOf(repository_->getNotifications()), QStringList());

    // Starts from a complete notification and removes only the message, so nothing else can cause
    // the failure. The error speaks of "body", although the removed key is "message".
    DocumentMap broken = stored("n-own");
    broken.remove("message");
    ASSERT_TRUE(service().collection("notifications").doc("n-broken").set(broken));
    signIn(registerUser(UserRole::teacher, "teacher-a"));
    EXPECT_EQ(idsOf(repository_->getNotifications()), QStringList({"failure: \"body\" is not a text"}));
}

TEST_P(EventsCalendarRepositoryCloud, MarkingReadChangesOnlyTheUsersOwnNotification) {
    storeNotification("n-own", "teacher-a", QStringLiteral("school-a"));
    storeNotification("n-colleague", "colleague-a", QStringLiteral("school-a"));
    // Kept from before the change, so the comparison further down can show that isRead is the one
    // key that differs, createdAt included among those that must stay.
    const DocumentMap before = stored("n-own");
    for (UserRole role : {UserRole::teacher, UserRole::schoolAdmin}) {
        signIn(registerUser(role, "teacher-a"));
        const auto refused = repository_->markNotificationAsRead("n-colleague");
        ASSERT_FALSE(refused) << userRoleName(role).toStdString();
        EXPECT_EQ(refused.failure().kind, Failure::Kind::server);
        // The refusal alone is not enough: the stored document must also be unchanged.
        EXPECT_EQ(stored("n-colleague").value("isRead"), DocumentValue(false));
    }
    signIn(registerUser(UserRole::teacher, "teacher-a"));
    ASSERT_TRUE(repository_->markNotificationAsRead("n-own"));
    DocumentMap expected = before;
    expected.set("isRead", true);
    EXPECT_EQ(stored("n-own"), expected) << "no other key changes";
    const auto list = repository_->getNotifications();
    ASSERT_TRUE(list) << list.failure().message.toStdString();
    ASSERT_EQ(list->size(), 1u);
    EXPECT_TRUE(list->front().isRead);

    // An id without a document gives a server failure, the same kind as a refusal for a
    // colleague's notification. Marking after signing out must fail too, even for n-own.
    const auto missing = repository_->markNotificationAsRead("n-missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.failure().kind, Failure::Kind::server);
    signIn(std::nullopt);
    EXPECT_FALSE(repository_->markNotificationAsRead("n-own"));
}

// The lambda supplies the suffix of each test's name. GoogleTest accepts only letters, digits and
// underscores there and wants the names unique, so a backend added here needs a name that fits.
INSTANTIATE_TEST_SUITE_P(Backends, EventsCalendarRepositoryCloud,
                         ::testing::Values(testing::memoryBackend(), testing::sqliteBackend()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace morvik
