#include "app/features/communication/presentation/notification_providers.h"

#include "app/shell/dashboard/shell_test_support.h"
#include "support/event_loop.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::ShellEnvironment;
using testing::userWithRole;

const QString teacherUid = QStringLiteral("u-teacher");

class UnreadNotificationsCount : public ::testing::Test {
protected:
    DocumentReference add(const QString& userId, DocumentMap fields = {}) {
        fields.set(QStringLiteral("userId"), userId);
        auto added = env.documents().collection(QStringLiteral("notifications")).add(fields);
        EXPECT_TRUE(added);
        return *added;
    }
    int count() { return env.container().read(unreadNotificationsCountProvider); }
    AsyncValue<int> live() { return env.container().read(unreadNotificationsLiveCountProvider); }
    // Watches the count, as the top bar does, and waits for the first answer of the live read.
    Subscription watchUntilAnswered() {
        Subscription watching = env.container().watch(unreadNotificationsCountProvider, [](int) {});
        EXPECT_TRUE(testing::processEventsUntil([this] { return !live().isLoading(); }));
        return watching;
    }

    ShellEnvironment env{userWithRole(UserRole::teacher)};
};

TEST_F(UnreadNotificationsCount, CountsTheUsersNotificationsNeitherReadNorArchived) {
    add(teacherUid, {{QStringLiteral("isRead"), false}, {QStringLiteral("isArchived"), false}});
    add(teacherUid); // older records may lack both flags: unread
    add(teacherUid, {{QStringLiteral("isRead"), DocumentValue()}, {QStringLiteral("isArchived"), DocumentValue()}});
    add(teacherUid, {{QStringLiteral("isRead"), true}, {QStringLiteral("isArchived"), false}});
    add(teacherUid, {{QStringLiteral("isRead"), false}, {QStringLiteral("isArchived"), true}});
    add(QStringLiteral("someone-else"), {{QStringLiteral("isRead"), false}});

    Subscription watching = env.container().watch(unreadNotificationsCountProvider, [](int) {});
    EXPECT_TRUE(live().isLoading());
    EXPECT_EQ(count(), 0) << "0 while loading";
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 3; }));
}

TEST_F(UnreadNotificationsCount, FollowsChangesLive) {
    const DocumentReference first = add(teacherUid, {{QStringLiteral("isRead"), false}});
    QList<int> seen;
    Subscription watching = env.container().watch(unreadNotificationsCountProvider, [&seen](int n) { seen << n; });
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));

    add(teacherUid, {{QStringLiteral("isRead"), false}});
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 2; }));
    ASSERT_TRUE(first.update({{QStringLiteral("isRead"), true}}));
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));
    EXPECT_EQ(seen, (QList<int>{1, 2, 1}));
}

TEST_F(UnreadNotificationsCount, AnUnreadableNotificationFailsTheCountToZero) {
    add(teacherUid, {{QStringLiteral("isRead"), false}});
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
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(live().isLoading()) << "signed out, nothing is read";

    env.repository().cloudUser = userWithRole(UserRole::teacher);
    ASSERT_EQ(env.auth().signIn(QStringLiteral("asha@alpha.school"), QStringLiteral("pw"), false, std::nullopt),
              std::nullopt);
    EXPECT_EQ(count(), 0) << "loading again for the new user";
    ASSERT_TRUE(testing::processEventsUntil([this] { return count() == 1; }));
}

TEST_F(UnreadNotificationsCount, GoesWithItsLiveReadWhenNothingWatchesIt) {
    Subscription watching = watchUntilAnswered();
    ASSERT_TRUE(env.container().exists(unreadNotificationsLiveCountProvider));
    watching.cancel();
    testing::drainEvents();
    EXPECT_FALSE(env.container().exists(unreadNotificationsCountProvider));
    EXPECT_FALSE(env.container().exists(unreadNotificationsLiveCountProvider));
}

} // namespace
} // namespace morvik
