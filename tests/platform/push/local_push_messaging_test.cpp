/*
 * Runs the push and analytics classes that work on this machine alone against state files in a
 * temporary folder, and checks what they remember and what they print. Every object gets a line
 * writer that appends to one list in the fixture, so a count of lines covers all the objects built
 * so far in that test. What survives a restart is checked by building a second object on the same
 * path.
 */
#include "push/local_push_messaging.h"

#include "cloud_core/local_analytics.h"
#include "support/temporary_folder.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace morvik {
namespace {

class LocalStandInsTest : public ::testing::Test {
protected:
    ConsoleLineWriter capture() {
        // The writer holds the fixture's address, so it must not be called after the fixture is
        // gone; the objects in the test bodies end before that.
        return [this](const QString& line) { lines << line; };
    }

    testing::TemporaryFolder folder;
    QStringList lines;
};

TEST_F(LocalStandInsTest, PushGrantsPermissionAndKeepsOneRandomTokenAndTheTopics) {
    const QString state = folder.filePath(QStringLiteral("cloud/push.json"));
    QString token;
    {
        // The inner scope ends this object before another opens the same path, so the second has
        // to find the token and topics in what was stored.
        LocalPushMessaging push(state, capture());
        EXPECT_EQ(push.requestPermission().value(), PushAuthorizationStatus::authorized);
        EXPECT_TRUE(push.setForegroundPresentationOptions(true, true, true));
        token = push.getToken().value();
        EXPECT_GE(token.size(), 40);
        EXPECT_EQ(push.getToken().value(), token);
        // all_users comes twice and both calls succeed, but the list read after the restart holds
        // it once: four calls leave three topics.
        for (const QString& topic : {QStringLiteral("all_users"), QStringLiteral("role_teacher"),
                                     QStringLiteral("school_s1_teacher"), QStringLiteral("all_users")})
            EXPECT_TRUE(push.subscribeToTopic(topic));
        // A space instead of the underscore is enough to have the name refused, and the refusal
        // comes back as an error in the result.
        EXPECT_EQ(push.subscribeToTopic(QStringLiteral("role teacher")).error().code(), errorCodes::invalidArgument);
        EXPECT_FALSE(push.initialMessage());
    }
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[Push] local only")));
    EXPECT_FALSE(lines.front().contains(token)) << "the token is never shown";
    // The mask keeps just the two read bits, and comparing with an empty set demands that both are
    // off.
    EXPECT_EQ(QFile::permissions(state) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    LocalPushMessaging restarted(state, capture());
    EXPECT_EQ(restarted.getToken().value(), token);
    EXPECT_EQ(restarted.subscribedTopics(), (QStringList{QStringLiteral("all_users"), QStringLiteral("role_teacher"),
                                                         QStringLiteral("school_s1_teacher")}));
    EXPECT_TRUE(restarted.unsubscribeFromTopic(QStringLiteral("role_teacher")));
    EXPECT_EQ(restarted.subscribedTopics().size(), 2);
    EXPECT_NE(LocalPushMessaging(folder.filePath(QStringLiteral("other.json")), capture()).getToken().value(), token);
}

TEST_F(LocalStandInsTest, PushRecordsTheBackgroundHandler) {
    LocalPushMessaging push(folder.filePath(QStringLiteral("push.json")), capture());
    EXPECT_FALSE(push.hasBackgroundMessageHandler());
    push.setBackgroundMessageHandler([](const PushMessage&) {});
    EXPECT_TRUE(push.hasBackgroundMessageHandler());
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(LocalStandInsTest, AnalyticsKeepsTheSwitchAndSaysOnceThatItIsLocal) {
    const QString state = folder.filePath(QStringLiteral("cloud/analytics.json"));
    LocalAnalytics analytics(state, capture());
    EXPECT_FALSE(analytics.collectionEnabled());

    QFuture<void> enabled = analytics.setAnalyticsCollectionEnabled(true);
    EXPECT_TRUE(enabled.isFinished());
    EXPECT_EQ(analytics.collectionEnabled(), true);
    analytics.setAnalyticsCollectionEnabled(false).waitForFinished();
    // This second object writes to the same list, so the single line expected below is the total
    // for both.
    EXPECT_EQ(LocalAnalytics(state, capture()).collectionEnabled(), false);

    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("[Analytics] local only")));
}

TEST_F(LocalStandInsTest, AnalyticsThatCannotKeepTheSwitchFailsItsFuture) {
    // A plain file takes the name cloud, so no folder can be made there and the state file has
    // nowhere to go.
    folder.write(QStringLiteral("cloud"), "a file where the folder should be");
    LocalAnalytics analytics(folder.filePath(QStringLiteral("cloud/analytics.json")), capture());
    QFuture<void> enabled = analytics.setAnalyticsCollectionEnabled(true);
    // The call itself returns normally; the failure is kept in the future and thrown again by
    // waitForFinished.
    EXPECT_ANY_THROW(enabled.waitForFinished());
}

} // namespace
} // namespace morvik
