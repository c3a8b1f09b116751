/*
 * Drives the communication analytics screen and checks its three parts: delivery volume from the
 * log, queue depth, and the newest campaigns. A test first stores documents directly through the
 * service, then open() navigates to the page and waits for the volume and queue parts to answer,
 * and the static helpers read labels and chips out of the content widgets by object name.
 * Documents, reachability and the school in effect have to be set before open(). Derived fixtures
 * repeat this for failing data, for users without a school and for several roles.
 */
#include "app/features/communication/presentation/screens/communication_analytics_screen.h"

#include "app/features/communication/data/communication_campaign_dto.h"
#include "app/features/communication/data/communication_log_dto.h"
#include "app/features/communication/data/outbound_message_dto.h"
#include "app/features/communication/presentation/screens/communication_logs_screen.h"
#include "document_database/memory_document_database.h"

#include "communication_screens_harness.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensSchool;
using testing::communicationScreensUser;

// Fixed base time that the stored entries are offset from, which makes their newest-first order
// predictable.
const QDateTime analyticsMorning(QDate(2026, 6, 1), QTime(8, 0));

// The analytics screen of a user over documents laid down past the rules.
class CommunicationAnalytics : public ::testing::Test {
protected:
    explicit CommunicationAnalytics(std::optional<AppUser> user = communicationScreensUser(UserRole::schoolAdmin))
        : env(user) {}

    // A log entry `seconds` after eight o'clock.
    void log(CommunicationChannel channel, DeliveryStatus status, int seconds,
             const QString& school = communicationScreensSchool) {
        const CommunicationLog entry{.channel = channel,
                                     .status = status,
                                     .title = QStringLiteral("Entry"),
                                     .body = QStringLiteral("Body"),
                                     .createdAt = analyticsMorning.addSecs(seconds),
                                     .schoolId = school};
        // An ASSERT inside a helper ends only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(
            env.service().collection(QStringLiteral("communication_logs")).add(communicationLogToDocument(entry)));
    }
    // The minute only orders the items; the depth counts them whatever their status.
    void queue(DeliveryStatus status, int minute, const QString& school = communicationScreensSchool) {
        const QueuedMessage item{.message = {.channel = CommunicationChannel::sms,
                                             .title = QStringLiteral("Queued"),
                                             .body = QStringLiteral("Body"),
                                             .schoolId = school,
                                             .recipientAddress = QStringLiteral("+919800000000")},
                                 .status = status,
                                 .createdAt = analyticsMorning.addSecs(60 * minute)};
        ASSERT_TRUE(env.service().collection(QStringLiteral("communication_queue")).add(queuedMessageToDocument(item)));
    }
    // The minute sets both age and status: odd minutes are stored as sent, even ones as draft.
    // Minute 7 is thus a sent campaign, and newer than the draft of minute 6.
    void campaign(const QString& title, int minute, const QString& school = communicationScreensSchool) {
        const CommunicationCampaign stored{.title = title,
                                           .body = QStringLiteral("Body"),
                                           .channels = {CommunicationChannel::fcm, CommunicationChannel::sms},
                                           .status = minute % 2 ? CampaignStatus::sent : CampaignStatus::draft,
                                           .createdAt = analyticsMorning.addSecs(60 * minute),
                                           .schoolId = school};
        ASSERT_TRUE(env.service()
                        .collection(QStringLiteral("communication_campaigns"))
                        .add(communicationCampaignToDocument(stored)));
    }
    // Call it after the documents are stored. It does not wait for particular campaign rows, so
    // tests that need rows wait for them afterwards.
    void open() {
        env.go(QStringLiteral("/dashboard/communications/analytics"));
        screen = env.page<CommunicationAnalyticsScreen>();
        ASSERT_NE(screen, nullptr);
        // The content is fetched anew on each turn, because the progress bar is replaced by
        // another widget when the answer comes; a kept pointer would go on naming the old one.
        ASSERT_TRUE(testing::processEventsUntil([this] { return !busy(screen->volumeContent()); }));
        ASSERT_TRUE(testing::processEventsUntil([this] { return !busy(screen->queueContent()); }));
        testing::drainEvents();
    }
    // A part counts as busy while its content is itself a progress bar. An error view is not one,
    // so the waits in open() end on failures too. Null gives false.
    static bool busy(QWidget* content) { return qobject_cast<QProgressBar*>(content) != nullptr; }
    // findChild looks only at descendants, so the content itself is checked first for the case
    // where it is the named label. A missing label gives an empty text, which fails a comparison
    // instead of crashing.
    static QString textOf(QWidget* content, const char* name) {
        if (!content) return {};
        if (content->objectName() == QLatin1String(name))
            if (auto* label = qobject_cast<QLabel*>(content)) return label->text();
        const auto* label = content->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Returns the button texts in object tree order, which the tests compare as the order of the
    // chips. A missing row gives an empty list.
    static QStringList chips(QWidget* content, const char* row) {
        QStringList texts;
        const QWidget* holder = content ? content->findChild<QWidget*>(QString::fromLatin1(row)) : nullptr;
        if (!holder) return texts;
        for (const QPushButton* chip : holder->findChildren<QPushButton*>())
            texts << chip->text();
        return texts;
    }
    // Joins title and detail into one text per row, such as "Campaign 7 / Sent · Push (FCM), SMS".
    // The const_cast only fits textOf's parameter; nothing is changed. The screen has to be open.
    QStringList campaignRows() const {
        QStringList rows;
        for (const QWidget* row : screen->campaignContent()->findChildren<QWidget*>(QStringLiteral("campaignRow")))
            rows << textOf(const_cast<QWidget*>(row), "campaignTitle") + QStringLiteral(" / ") +
                        textOf(const_cast<QWidget*>(row), "campaignDetail");
        return rows;
    }

    CommunicationScreensHarness env;
    // Null until open() has found the page.
    CommunicationAnalyticsScreen* screen = nullptr;
};

// The chips follow first occurrence from the newest entry on, so the times given here decide the
// expected order as well as the counts.
TEST_F(CommunicationAnalytics, CountsTheNewest200EntriesByChannelAndStatusInTheOrderTheyFirstOccur) {
    // Newest first: e-mail sent, then SMS failed, then push retrying for the rest of the 200.
    log(CommunicationChannel::email, DeliveryStatus::sent, 1000);
    // One second older than the e-mail, which puts SMS second among the channels and Failed second
    // among the statuses.
    log(CommunicationChannel::sms, DeliveryStatus::failed, 999);
    // Fills the 200 after the two above. The 99 even values are SMS sent and the 99 odd ones push
    // retrying, at 900 down to 703 seconds, so all are older than the first two.
    for (int n = 0; n < 198; ++n)
        log(n % 2 ? CommunicationChannel::fcm : CommunicationChannel::sms,
            n % 2 ? DeliveryStatus::retrying : DeliveryStatus::sent, 900 - n);
    // Older than the newest 200: their channel and status have no chip.
    for (int n = 0; n < 5; ++n)
        log(CommunicationChannel::whatsapp, DeliveryStatus::cancelled, n);
    // The newest entry of all, but of another school. If it were counted, a WhatsApp chip would
    // come first and push one of the school's own entries out of the 200.
    log(CommunicationChannel::whatsapp, DeliveryStatus::cancelled, 2000, QStringLiteral("school-b"));
    open();
    EXPECT_EQ(textOf(screen->volumeContent(), "volumeHeading"), "Delivery volume (last 200)");
    // SMS is the failed one plus 99 sent, which makes 100; push is the 99 retrying.
    EXPECT_EQ(chips(screen->volumeContent(), "volumeChannels"),
              (QStringList{"Email: 1", "SMS: 100", "Push (FCM): 99"}));
    // Sent is the e-mail plus 99 SMS, which makes 100. The three statuses add up to 200, as the
    // channels do.
    EXPECT_EQ(chips(screen->volumeContent(), "volumeStatuses"),
              (QStringList{"Sent: 100", "Failed: 1", "Retrying: 99"}));
}

// The depth of 5 includes the item already sent. The other school's failed item would make it 6,
// and the failed figure 2.
TEST_F(CommunicationAnalytics, TheQueueRowCountsItsItemsAndOpenQueueGoesAboveTheScreen) {
    queue(DeliveryStatus::retrying, 1);
    queue(DeliveryStatus::retrying, 2);
    queue(DeliveryStatus::failed, 3);
    queue(DeliveryStatus::queued, 4);
    queue(DeliveryStatus::sent, 5);
    queue(DeliveryStatus::failed, 6, QStringLiteral("school-b"));
    open();
    EXPECT_EQ(textOf(screen->queueContent(), "queueTitle"), "Queue depth: 5");
    EXPECT_EQ(textOf(screen->queueContent(), "queueDetail"), "Retrying: 2 \u00B7 Failed: 1");

    auto* openQueue = screen->queueContent()->findChild<QPushButton*>(QStringLiteral("openQueue"));
    ASSERT_NE(openQueue, nullptr);
    openQueue->click();
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/communications/delivery");
    EXPECT_NE(env.page<CommunicationLogsScreen>(), nullptr);
    // A successful pop shows that the logs page was put on top of the analytics page and did not
    // replace it.
    ASSERT_TRUE(env.router().pop());
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/communications/analytics");
}

TEST_F(CommunicationAnalytics, RetryOnAnUnavailableQueueShowsTheProgressBarUntilTheQueueAnswers) {
    queue(DeliveryStatus::failed, 1);
    // Set between storing the item and opening the page, so that the screen's first read is the
    // one that fails.
    env.ruledBackend()->setUnreachable(true);
    open();
    EXPECT_EQ(textOf(screen->queueContent(), "queueTitle"), "Queue unavailable");
    EXPECT_TRUE(textOf(screen->queueContent(), "queueDetail").contains("unavailable"));
    auto* retry = screen->queueContent()->findChild<QPushButton*>(QStringLiteral("queueRetry"));
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(retry->text(), "Retry");

    env.ruledBackend()->setUnreachable(false);
    retry->click();
    // Asked before any event is processed, since the progress bar would be gone once the answer is
    // in.
    EXPECT_TRUE(busy(screen->queueContent())) << "the answer comes on a later turn of the event loop";
    ASSERT_TRUE(testing::processEventsUntil([this] { return !busy(screen->queueContent()); }));
    // The content is asked for again, because the widget that held the error and the retry button
    // has been replaced.
    EXPECT_EQ(textOf(screen->queueContent(), "queueTitle"), "Queue depth: 1");
    EXPECT_EQ(textOf(screen->queueContent(), "queueDetail"), "Retrying: 0 \u00B7 Failed: 1");
}

TEST_F(CommunicationAnalytics, ListsTheFiveNewestOfSevenCampaignsWithStatusAndChannels) {
    for (int minute = 1; minute <= 7; ++minute)
        campaign(QStringLiteral("Campaign %1").arg(minute), minute);
    // At minute 30 it is newer than the school's seven, so it would head the list if schools were
    // mixed.
    campaign(QStringLiteral("Other school"), 30, QStringLiteral("school-b"));
    open();
    // Campaign rows may arrive after open() has returned. Of minutes 1 to 7 the newest five are 7
    // down to 3.
    ASSERT_TRUE(testing::processEventsUntil([this] { return campaignRows().size() == 5; }));
    const QString sent = QStringLiteral("Sent \u00B7 Push (FCM), SMS");
    const QString draft = QStringLiteral("Draft \u00B7 Push (FCM), SMS");
    EXPECT_EQ(campaignRows(), (QStringList{"Campaign 7 / " + sent, "Campaign 6 / " + draft, "Campaign 5 / " + sent,
                                           "Campaign 4 / " + draft, "Campaign 3 / " + sent}));
}

struct AnalyticsNoCampaignsCase {
    const char* name;
    // When true, one readable and one unreadable campaign are stored; when false, none.
    bool malformedDocument;
};

class AnalyticsNoCampaigns : public CommunicationAnalytics,
                             public ::testing::WithParamInterface<AnalyticsNoCampaignsCase> {};

TEST_P(AnalyticsNoCampaigns, ShowTheSingleRow) {
    if (GetParam().malformedDocument) {
        campaign(QStringLiteral("Readable"), 1);
        // The number in place of a title cannot be read as a campaign. One such document fails the
        // whole stream, so the readable campaign next to it is not listed either.
        ASSERT_TRUE(env.service()
                        .collection(QStringLiteral("communication_campaigns"))
                        .add(DocumentMap{{"title", 7},
                                         {"schoolId", communicationScreensSchool},
                                         {"createdAt", Timestamp::fromDateTime(analyticsMorning)}}));
    }
    open();
    EXPECT_EQ(textOf(screen->campaignContent(), "noCampaigns"), "No campaigns yet") << GetParam().name;
    EXPECT_TRUE(screen->campaignContent()->findChildren<QWidget*>(QStringLiteral("campaignRow")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsNoCampaigns,
                         ::testing::Values(AnalyticsNoCampaignsCase{"none stored", false},
                                           AnalyticsNoCampaignsCase{"a failing stream", true}));

// Without a school in effect or of the user's own.
struct AnalyticsNoSchoolCase {
    const char* name;
    UserRole role;
    const char* heading;
    const char* depth;
    // The number of rows to wait for; 0 means that the "No campaigns yet" row is expected instead.
    int campaigns;
};

class AnalyticsWithoutSchool : public CommunicationAnalytics,
                               public ::testing::WithParamInterface<AnalyticsNoSchoolCase> {
protected:
    // GetParam() can be used this early because the framework sets the parameter before it
    // constructs the fixture.
    AnalyticsWithoutSchool()
        : CommunicationAnalytics(AppUser{.uid = QStringLiteral("u-schoolless"),
                                         .email = QStringLiteral("reader@school.test"),
                                         .role = GetParam().role}) {
        // The harness is a base class member and already built here, so the school is cleared in
        // the body, still before any page is opened.
        env.schoolInEffect = std::nullopt;
    }
};

// Each collection gets one document per school, so a figure of 2 means that both schools were read
// and 0 that none was.
TEST_P(AnalyticsWithoutSchool, OnlyTheSuperAdministratorReadsEverySchool) {
    log(CommunicationChannel::sms, DeliveryStatus::sent, 1);
    log(CommunicationChannel::sms, DeliveryStatus::sent, 2, QStringLiteral("school-b"));
    queue(DeliveryStatus::queued, 1);
    queue(DeliveryStatus::queued, 2, QStringLiteral("school-b"));
    campaign(QStringLiteral("Of A"), 1);
    campaign(QStringLiteral("Of B"), 2, QStringLiteral("school-b"));
    open();
    EXPECT_EQ(textOf(screen->volumeContent(), "volumeHeading"), GetParam().heading) << GetParam().name;
    EXPECT_EQ(textOf(screen->queueContent(), "queueTitle"), GetParam().depth) << GetParam().name;
    if (GetParam().campaigns) {
        ASSERT_TRUE(testing::processEventsUntil([this] { return campaignRows().size() == GetParam().campaigns; }));
    } else {
        EXPECT_EQ(textOf(screen->campaignContent(), "noCampaigns"), "No campaigns yet") << GetParam().name;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyticsWithoutSchool,
                         ::testing::Values(AnalyticsNoSchoolCase{"a school administrator", UserRole::schoolAdmin,
                                                                 "Delivery volume (last 0)", "Queue depth: 0", 0},
                                           AnalyticsNoSchoolCase{"the super administrator", UserRole::superAdmin,
                                                                 "Delivery volume (last 2)", "Queue depth: 2", 2}));

// Every role the communications routes let in reads the school's figures under the access rules.
class AnalyticsByRole : public CommunicationAnalytics, public ::testing::WithParamInterface<UserRole> {
protected:
    // The user has to be known when the harness is built, so the role goes through the base
    // constructor.
    AnalyticsByRole() : CommunicationAnalytics(communicationScreensUser(GetParam())) {}
};

TEST_P(AnalyticsByRole, ReadsTheSchoolsLogQueueAndCampaigns) {
    log(CommunicationChannel::sms, DeliveryStatus::failed, 1);
    queue(DeliveryStatus::retrying, 1);
    // Minute 2 is even, which is why the row below is expected as a draft.
    campaign(QStringLiteral("Fee drive"), 2);
    open();
    EXPECT_EQ(textOf(screen->volumeContent(), "volumeHeading"), "Delivery volume (last 1)");
    EXPECT_EQ(textOf(screen->queueContent(), "queueDetail"), "Retrying: 1 \u00B7 Failed: 0");
    ASSERT_TRUE(testing::processEventsUntil([this] { return campaignRows().size() == 1; }));
    EXPECT_EQ(campaignRows().front(), "Fee drive / Draft \u00B7 Push (FCM), SMS");
}

INSTANTIATE_TEST_SUITE_P(Roles, AnalyticsByRole,
                         ::testing::Values(UserRole::schoolAdmin, UserRole::principal, UserRole::teacher,
                                           UserRole::receptionist),
                         [](const ::testing::TestParamInfo<UserRole>& info) {
                             // The role's text becomes the test name. The framework needs such
                             // names to be unique and made of letters, digits and underscores
                             // only.
                             return userRoleString(info.param).toStdString();
                         });

} // namespace
} // namespace morvik
