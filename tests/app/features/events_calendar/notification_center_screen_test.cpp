/*
 * Checks the list of notifications as a user sees it, and what a tap does to the stored documents.
 * Documents go into the test database, the page is opened, and its rows are read back as text,
 * boldness and icon colour. A tap has to travel from the row to the document and, through a
 * reload, back to the row and the unread count, so events are drained after each click before
 * anything is compared.
 */
#include "app/features/events_calendar/presentation/notification_center_screen.h"

#include "events_calendar_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::drainEvents;
using testing::EventsScreensTest;

// The colour of the icon a label draws: that of its first fully opaque pixel.
QColor notificationIconColour(const QWidget* leading) {
    // A null widget and one that is not a QLabel both end in the invalid QColor, which a caller
    // can tell by isValid().
    const auto* label = qobject_cast<const QLabel*>(leading);
    if (!label) return {};
    const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Partly transparent pixels are passed over, so a soft edge does not decide the colour. An
    // empty pixmap has no rows to scan and also gives the invalid QColor.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
    return {};
}

// A notification of user-a as the writers store it.
DocumentMap notificationOf(const QString& user, const QString& title, const QString& type, bool read) {
    return {{"userId", user},
            {"schoolId", "A"},
            {"title", title},
            {"message", title + " text"},
            {"category", "general"},
            {"notificationType", type},
            {"timestamp", "2026-06-01T09:30:00"},
            {"isRead", read},
            {"isArchived", false},
            {"channel", "fcm"}};
}

TEST_P(EventsScreensTest, TheNotificationCenterShowsTheUsersOwnAndATapMarksOneReadAndReloads) {
    // The zone decides the hour shown for n-3: 06:05 UTC on 2 June is 08:05 in Berlin summer time.
    // The zone-less texts keep their 09:30.
    const testing::ScopedTimeZone zone("Europe/Berlin");
    open("/dashboard/events");
    store("notifications", "n-1", notificationOf("user-a", "Fire drill", "Alert", false));
    // The type differs from that of n-1 by its small "a" alone, and the row gets icon_info instead
    // of icon_warning: the match minds case.
    store("notifications", "n-2", notificationOf("user-a", "Sports results", "alert", true));
    // The older form, without isRead: unread.
    store("notifications", "n-3",
          {{"userId", "user-a"},
           {"schoolId", "A"},
           {"title", "Fee due"},
           {"body", "Pay by Friday"},
           {"type", "Fees"},
           {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 2), QTime(6, 5), Qt::UTC))}});
    store("notifications", "n-4", notificationOf("user-b", "Someone else's", "Alert", false));
    int bell = -1;
    Subscription watchingBell = container().watch(unreadNotificationsCountProvider, [&bell](int n) { bell = n; });
    bell = container().read(unreadNotificationsCountProvider);
    drainEvents();
    // n-1 and n-3 count. n-2 is read already and n-4 belongs to user-b.
    EXPECT_EQ(bell, 2);

    go("/dashboard/events/notifications");
    auto* center = page<NotificationCenterScreen>();
    ASSERT_NE(center, nullptr);
    const QColor primary = ActiveTheme::data().colors.primary;
    // Asks the page for its rows on every call, so the same lambda serves before and after a
    // reload.
    const auto rowsShown = [center] {
        QStringList shown;
        for (ListTile* row : center->rows()) {
            const QLabel* title = row->findChild<QLabel*>("tileTitle");
            shown << QStringLiteral("%1 %2 %3 | %4")
                         .arg(row->leading()->objectName(), title->font().bold() ? "bold" : "normal", row->title(),
                              row->subtitle());
        }
        return shown;
    };
    // The rows follow n-1, n-2, n-3, although n-3 has the latest time. Its text comes from "body",
    // as it has no "message".
    EXPECT_EQ(rowsShown(), QStringList({"icon_warning bold Fire drill | Fire drill text\nJun 01, 09:30",
                                        "icon_info normal Sports results | Sports results text\nJun 01, 09:30",
                                        "icon_info bold Fee due | Pay by Friday\nJun 02, 08:05"}));
    std::vector<ListTile*> rows = center->rows();
    ASSERT_EQ(rows.size(), 3u);
    const QColor unreadColour = notificationIconColour(rows[0]->leading());
    const QColor readColour = notificationIconColour(rows[1]->leading());
    ASSERT_TRUE(unreadColour.isValid());
    EXPECT_EQ(unreadColour.rgb(), primary.rgb());
    EXPECT_NE(readColour.rgb(), primary.rgb()) << "grey when read";

    QTest::mouseClick(rows[0]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(documents().collection("notifications").doc("n-1").get()->get("isRead"), DocumentValue(true));
    EXPECT_EQ(rowsShown().value(0), "icon_warning normal Fire drill | Fire drill text\nJun 01, 09:30")
        << "read again at once";
    // The row is fetched anew, because the pointers in `rows` date from before the reload.
    EXPECT_EQ(notificationIconColour(center->rows()[0]->leading()).rgb(), readColour.rgb());
    // The count falls from 2 to 1 through the subscription; nothing here reads the provider again.
    EXPECT_EQ(bell, 1);

    // A read row reacts the same; one gone meanwhile is not written back.
    QTest::mouseClick(center->rows()[1]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(center->rows().size(), 3u);
    // Removed behind the page's back: the row is still there to be clicked, and the reload after
    // the click drops it.
    ASSERT_TRUE(documents().collection("notifications").doc("n-3").remove());
    QTest::mouseClick(center->rows()[2]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(center->rows().size(), 2u);
    EXPECT_FALSE(documents().collection("notifications").doc("n-3").get()->exists()) << "nothing written";
    EXPECT_EQ(documents().collection("notifications").doc("n-4").get()->get("isRead"), DocumentValue(false));
}

TEST_P(EventsScreensTest, TheNotificationCenterTellsNoneAndAnUnreadableOne) {
    open("/dashboard/events/notifications");
    auto* center = page<NotificationCenterScreen>();
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(shownText(*center->contentSlot()), "No notifications.");
    store("notifications", "n-1", {{"userId", "user-a"}, {"title", "No text"}, {"timestamp", "2026-06-01T09:30:00"}});
    // The page has already loaded the empty list, so the new document shows up once the provider
    // is made to read again.
    container().invalidate(notificationListProvider);
    drainEvents();
    EXPECT_TRUE(center->rows().empty());
    EXPECT_EQ(shownText(*center->contentSlot()), "Error: ServerFailure: \"body\" is not a text");
}

} // namespace
} // namespace morvik
