/*
 * Exercises the unread count, the notification list and the filtered list through a provider
 * container. The count tests run on a signed-in shell environment; the list and filter tests run
 * under access rules and also write through the notifier. Documents go into the notifications
 * collection, a held subscription keeps the providers alive, and the event loop is run until the
 * live read has answered. What is read straight after a watch is therefore the state before any
 * live event, and several tests check exactly that moment.
 */
#include "app/features/communication/presentation/notification_providers.h"
#include "support/event_loop.h"

#include "app/shell/dashboard/shell_test_support.h"
#include "support/event_loop.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

// Has to be the uid that userWithRole gives a teacher, because the providers select notifications
// by the signed-in user's id.
const QString teacherUid = QStringLiteral("u-teacher");

class UnreadNotificationsCount : public ::testing::Test {
protected:
    // Sets userId after the other fields, so it wins over a userId passed in them. EXPECT is used
    // because an ASSERT macro returns void and cannot stand in a function that returns a value.
    DocumentReference add(const QString& userId, DocumentMap fields = {}) {
        fields.set(QStringLiteral("userId"), userId);
        auto added = env.documents().collection(QStringLiteral("notifications")).add(fields);
        EXPECT_TRUE(added);
        return *added;
    }
    // Reads the value as it is now, without waiting for the event loop.
    int count() { return env.container().read(unreadNotificationsCountProvider); }
    AsyncValue<std::vector<AppNotification>> live() { return env.container().read(notificationsStreamProvider); }
    // Watches the count, as the top bar does, and waits for the first answer of the live read.
    Subscription watchUntilAnswered() {
        // The callback does nothing; the subscription is what counts. The caller has to hold the
        // returned object, since the providers go once nothing watches them.
        Subscription watching = env.container().watch(unreadNotificationsCountProvider, [](int) {});
        // Waits for the end of loading, not for a value, so it also returns when the live read
        // ends in an error.
        EXPECT_TRUE(testing::processEventsUntil([this] { return !live().isLoading(); }));
        return watching;
    }

    ShellEnvironment env{userWithRole(UserRole::teacher)};
};

TEST_F(UnreadNotificationsCount, CountsTheUsersNotificationsNeitherReadNorArchived) {
    add(teacherUid, {{QStringLiteral("isRead"), false}, {QStringLiteral("isArchived"), false}});
    add(teacherUid); // older records may lack both flags: unread
    // A flag stored as null counts like a missing one, so this record is unread too.
    add(teacherUid, {{QStringLiteral("isRead"), DocumentValue()}, {QStringLiteral("isArchived"), DocumentValue()}});
    add(teacherUid, {{QStringLiteral("isRead"), true}, {QStringLiteral("isArchived"), false}});
    add(teacherUid, {{QStringLiteral("isRead"), false}, {QStringLiteral("isArchived"), true}});
    add(QStringLiteral("someone-else"), {{QStringLiteral("isRead"), false}});

    Subscription watching = env.container().watch(unreadNotificationsCountProvider, [](int) {});
    EXPECT_TRUE(live().isLoading());
    EXPECT_EQ(count(), 0) << "0 while loading";
    // Three of the six count: the plain one, the one without flags and the one with null flags.
    // The others are read, archived or someone else's.
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 3; }));
}

TEST_F(UnreadNotificationsCount, FollowsChangesLive) {
    const DocumentReference first = add(teacherUid, {{QStringLiteral("isRead"), false}});
    QList<int> seen;
    // Records only what the callback is told. The expected list starts with 1, so the 0 of the
    // loading state is not reported.
    Subscription watching = env.container().watch(unreadNotificationsCountProvider, [&seen](int n) { seen << n; });
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));

    // Each change is made only after the count has settled on the previous one; otherwise two
    // changes could arrive together and the 2 might not be seen.
    add(teacherUid, {{QStringLiteral("isRead"), false}});
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 2; }));
    ASSERT_TRUE(first.update({{QStringLiteral("isRead"), true}}));
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));
    EXPECT_EQ(seen, (QList<int>{1, 2, 1}));
}

TEST_F(UnreadNotificationsCount, AnUnreadableNotificationFailsTheCountToZero) {
    add(teacherUid, {{QStringLiteral("isRead"), false}});
    // Text in a flag makes the whole live read fail, so the readable notification is lost from the
    // count as well: 0, not 1.
    add(teacherUid, {{QStringLiteral("isRead"), QStringLiteral("no")}});
    Subscription watching = watchUntilAnswered();
    EXPECT_TRUE(live().hasError());
    EXPECT_EQ(count(), 0);
}

TEST_F(UnreadNotificationsCount, IsZeroWhenNobodyIsSignedInAndRestartsForTheNextUser) {
    add(teacherUid, {{QStringLiteral("isRead"), false}});
    Subscription watching = watchUntilAnswered();
    EXPECT_EQ(count(), 1);

    env.auth().signOut();
    // Checked without running the event loop, so the count has to drop within signOut itself.
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(live().isLoading()) << "signed out, nothing is read";

    env.repository().cloudUser = userWithRole(UserRole::teacher);
    ASSERT_EQ(morvik::testing::finishedResult(
                  env.auth().signIn(QStringLiteral("asha@alpha.school"), QStringLiteral("pw"), false, std::nullopt)),
              std::nullopt);
    // The same teacher is back, yet the count starts from 0 and not from the 1 it had before
    // signing out.
    EXPECT_EQ(count(), 0) << "loading again for the new user";
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));
}

TEST_F(UnreadNotificationsCount, GoesWithItsLiveReadWhenNothingWatchesIt) {
    Subscription watching = watchUntilAnswered();
    ASSERT_TRUE(env.container().exists(notificationsStreamProvider));
    watching.cancel();
    // Disposal is looked for after the pending events have run, not directly after the cancel.
    testing::drainEvents();
    EXPECT_FALSE(env.container().exists(unreadNotificationsCountProvider));
    EXPECT_FALSE(env.container().exists(notificationsStreamProvider));
}

// The signed-in user's notifications under the application's access rules.
class NotificationsEnvironment : public testing::RuledSignedInContainer {
public:
    // Starting in the constructor body gives a test a running container as soon as it declares the
    // environment.
    explicit NotificationsEnvironment(AppUser user) : RuledSignedInContainer(std::move(user)) { start({}); }

    // The id doubles as the title, so listed() can be compared with ids. The timestamp is stored
    // as text, and its fixed-width form sorts in time order.
    void store(const QString& id, const QString& userId, const char* timestamp, bool archived = false) {
        ASSERT_TRUE(service()
                        .collection(QStringLiteral("notifications"))
                        .doc(id)
                        .set({{QStringLiteral("userId"), userId},
                              {QStringLiteral("schoolId"), QStringLiteral("school-a")},
                              {QStringLiteral("title"), id},
                              {QStringLiteral("message"), QStringLiteral("Please read")},
                              {QStringLiteral("category"), QStringLiteral("Info")},
                              {QStringLiteral("timestamp"), QString::fromLatin1(timestamp)},
                              {QStringLiteral("isRead"), false},
                              {QStringLiteral("isArchived"), archived}}));
    }
    // Looks at the stored document and not at the list, so it shows whether a write reached the
    // database, even after signing out.
    bool isRead(const QString& id) {
        return service()
            .collection(QStringLiteral("notifications"))
            .doc(id)
            .get()
            .value()
            .get(QStringLiteral("isRead"))
            .toBool();
    }
    NotificationsNotifier& notifications() { return container().notifier(notificationsProvider); }
    // Loading and failed lists both come back empty here, so an empty result alone does not tell
    // them apart.
    QStringList listed() {
        QStringList titles;
        const AsyncValue<std::vector<AppNotification>> list = container().read(notificationsProvider);
        if (list.hasValue())
            for (const AppNotification& notification : list.value())
                titles << notification.title;
        return titles;
    }
};

AppUser teacherOfSchoolA() {
    AppUser user = userWithRole(UserRole::teacher);
    // Matches the schoolId that store() writes.
    user.schoolId = QStringLiteral("school-a");
    return user;
}

TEST(NotificationsList, ReadsTheUsersOwnUnarchivedOnesThenFollowsTheLiveList) {
    NotificationsEnvironment env(teacherOfSchoolA());
    env.store(QStringLiteral("older"), teacherUid, "2026-05-01T08:00:00.000");
    env.store(QStringLiteral("archived"), teacherUid, "2026-05-03T08:00:00.000", true);
    env.store(QStringLiteral("colleague's"), QStringLiteral("u-other"), "2026-05-04T08:00:00.000");
    Subscription watching = env.container().watch(notificationsProvider, [](const auto&) {});
    // No event has been processed yet. The archived and the colleague's notification are both
    // newer, so only the selection keeps them out.
    EXPECT_EQ(env.listed(), (QStringList{"older"})) << "the first read, before any live event";

    env.store(QStringLiteral("newer"), teacherUid, "2026-05-05T08:00:00.000");
    ASSERT_TRUE(testing::processEventsUntil([&] { return env.listed().size() == 2; }));
    EXPECT_EQ(env.listed(), (QStringList{"newer", "older"}));
}

TEST(NotificationsList, ChangesTheUsersOwnOnlyAndNothingWhenSignedOut) {
    NotificationsEnvironment env(teacherOfSchoolA());
    env.store(QStringLiteral("own"), teacherUid, "2026-05-01T08:00:00.000");
    env.store(QStringLiteral("colleague's"), QStringLiteral("u-other"), "2026-05-01T08:00:00.000");
    Subscription watching = env.container().watch(notificationsProvider, [](const auto&) {});

    ASSERT_TRUE(env.notifications().markAsRead(QStringLiteral("own")));
    EXPECT_TRUE(env.isRead(QStringLiteral("own")));
    // The refusal comes back as a server failure, and the stored flag is then read to show that
    // nothing was written.
    const FailureOr<void> refused = env.notifications().markAsRead(QStringLiteral("colleague's"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.failure().kind, Failure::Kind::server);
    EXPECT_FALSE(env.isRead(QStringLiteral("colleague's")));
    EXPECT_FALSE(env.notifications().deleteNotification(QStringLiteral("colleague's")));

    env.auth().signOut();
    // Signed out, both calls report success without doing anything. A real markAsUnread would have
    // cleared the flag, and a real delete would have removed the document that is read next.
    EXPECT_TRUE(env.notifications().markAsUnread(QStringLiteral("own")));
    EXPECT_TRUE(env.notifications().deleteNotification(QStringLiteral("own")));
    EXPECT_TRUE(env.isRead(QStringLiteral("own"))) << "nothing changed while nobody is signed in";
    EXPECT_EQ(env.listed(), QStringList());
}

TEST(FilteredNotifications, AppliesTheFilterToTheLiveList) {
    NotificationsEnvironment env(teacherOfSchoolA());
    env.store(QStringLiteral("Fire drill"), teacherUid, "2026-05-01T08:00:00.000");
    env.store(QStringLiteral("Fee due"), teacherUid, "2026-05-02T08:00:00.000");
    // Takes the value without checking for one, so it may be called only after the wait below has
    // seen hasValue.
    const auto shown = [&env] {
        QStringList titles;
        const auto listed = env.container().read(filteredNotificationsProvider);
        for (const AppNotification& notification : listed.value())
            titles << notification.title;
        return titles;
    };
    Subscription watching = env.container().watch(filteredNotificationsProvider, [](const auto&) {});
    // Unlike the plain list, which has its first read at once, the filtered list is still loading
    // here.
    EXPECT_TRUE(env.container().read(filteredNotificationsProvider).isLoading());
    ASSERT_TRUE(
        testing::processEventsUntil([&env] { return env.container().read(filteredNotificationsProvider).hasValue(); }));
    EXPECT_EQ(shown(), (QStringList{"Fee due", "Fire drill"}));

    env.container().notifier(notificationFilterProvider).update({.searchQuery = QStringLiteral("fire")});
    // The filter applies at once, without an event loop turn, and ignores case: "fire" finds "Fire
    // drill" but not "Fee due".
    EXPECT_EQ(shown(), (QStringList{"Fire drill"}));
}

} // namespace
} // namespace morvik
