/*
 * Drives the calendar dashboard, the event list and the notification center through a window, with
 * clicks and stored documents, and compares the texts, icons and locations that result. The
 * fixture's open() builds an environment for a signed-in teacher and navigates, and has to come
 * before the other helpers. Tests arrange data directly in the database, then invalidate a
 * provider or navigate so that the screen reads it, and drain the event loop before looking. Time
 * zone and locale are set for the length of a test where dates are compared.
 */
#include "app/features/events_calendar/presentation/events_calendar_routes.h"
#include "app/features/events_calendar/presentation/events_calendar_screens.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/router_page_stack.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/features/communication/presentation/notification_providers.h"
#include "app/features/events_calendar/presentation/events_calendar_providers.h"

#include "support/event_loop.h"
#include "support/scoped_time_zone.h"
#include "support/routed_screens.h"
#include "support/ruled_signed_in_container.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::drainEvents;

// The events pages under their routes for user-a of school A, with a stand-in for the school calendar.
class EventsScreensTest : public ::testing::Test {
protected:
    // Builds a new environment on each call, with an empty set of widgets, so anything obtained
    // from page() earlier belongs to the previous one.
    void open(const QString& location) {
        env_ = std::make_unique<Environment>();
        go(location);
    }

    QString location() { return env_->location(); }
    void go(const QString& to) { env_->go(to); }
    template <class Screen> Screen* page() { return env_->page<Screen>(); }
    QString snackMessage() { return env_->snackMessage(); }
    // Gives the first label below the slot's content, or an empty string when there is no content
    // or no label, so callers can compare without checking for null.
    QString shownText(ContentSlot& slot) {
        auto* label = slot.content() ? slot.content()->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QString();
    }
    // The database past the rules, to arrange and inspect what is stored.
    DocumentDatabase documents() { return env_->service(); }
    ProviderContainer& container() { return env_->container(); }

    void store(const QString& collection, const QString& id, const DocumentMap& data) {
        ASSERT_TRUE(documents().collection(collection).doc(id).set(data));
    }

private:
    // A teacher of school A under the application's access rules.
    class Environment : public testing::RuledMemoryDocuments, public testing::RoutedScreens {
    public:
        Environment()
            : Environment(AppUser{.uid = "user-a", .role = UserRole::teacher, .schoolId = QStringLiteral("A")}) {}
        // RuledMemoryDocuments is the first base and therefore complete before RoutedScreens is
        // built with its arguments.
        explicit Environment(const AppUser& user) : RuledMemoryDocuments(user), RoutedScreens(user, asSignedInUser()) {
            // The whole route table of the test: the dashboard, its two child pages and a labelled
            // location that takes the place of the school calendar. A tile that leads elsewhere
            // finds no page here.
            start({appRouterProvider.overrideWith([](Ref& ref) {
                ProviderContainer& container = ref.container();
                std::vector<Route> routes{
                    {.pattern = "/dashboard/events",
                     .page = calendarDashboardPage(container),
                     .children = {{.pattern = "list", .page = eventListPage(container)},
                                  {.pattern = "notifications", .page = notificationCenterPage(container)}}},
                    testing::locationLabelRoute("/dashboard/calendar/view")};
                return std::make_shared<AppRouter>(std::move(routes), AppRouter::Redirect{},
                                                   QStringLiteral("/dashboard/events"));
            })});
            // The router override has to be in place before the window appears, hence the position
            // after start().
            showWindow({900, 700});
        }
    };

    // Empty until open() runs, and released with the fixture at the end of the test.
    std::unique_ptr<Environment> env_;
};

TEST_F(EventsScreensTest, TheDashboardsTilesLeadToTheirPagesAndBroadcastOnlyTellsSo) {
    open("/dashboard/events");
    auto* dashboard = page<CalendarDashboardScreen>();
    ASSERT_NE(dashboard, nullptr);
    // Titles and icons are collected in the order findChildren returns them, so the comparison
    // also pins the order of the tiles.
    QStringList tiles;
    for (HubDashboardCard* tile : dashboard->findChildren<HubDashboardCard*>())
        tiles << tile->options().title + ":" + tile->options().icon;
    EXPECT_EQ(tiles, QStringList({"Notification Center:notifications", "Broadcast Message:campaign",
                                  "School Calendar:calendar_today", "Event List:event"}));
    // Looks the tiles up again on every tap, since navigation may have replaced the page. A title
    // that matches no tile clicks nothing, and the expectation after the tap then fails. Draining
    // the events lets the effects of the click finish first.
    const auto tap = [this](const QString& title) {
        for (HubDashboardCard* tile : page<QWidget>()->findChildren<HubDashboardCard*>())
            if (tile->options().title == title) QTest::mouseClick(tile, Qt::LeftButton);
        drainEvents();
    };
    // This tile shows a message and must leave the location as it was.
    tap("Broadcast Message");
    EXPECT_EQ(snackMessage(), "Opening Broadcast Dialog...");
    EXPECT_EQ(location(), "/dashboard/events");
    for (const auto& [title, target] : {std::pair{"Notification Center", "/dashboard/events/notifications"},
                                        std::pair{"School Calendar", "/dashboard/calendar/view"},
                                        std::pair{"Event List", "/dashboard/events/list"}}) {
        // The previous tap left the dashboard, so each round has to return there before its tile
        // can be found.
        go("/dashboard/events");
        tap(title);
        EXPECT_EQ(location(), target) << title;
    }
}

// Restores the application's locale after a test that changes it.
class EventsDefaultLocale {
public:
    explicit EventsDefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~EventsDefaultLocale() { QLocale::setDefault(saved_); }

private:
    // Initialised before the constructor's body runs, so it holds the default locale as it was
    // before the change.
    QLocale saved_;
};

// A German default locale would give month names such as "Dez", so the expected "Dec" shows that
// the list does not follow it. The Indian time zone moves a UTC start over midnight, which shows
// that dates are converted to local time.
TEST_F(EventsScreensTest, TheEventListShowsLocalDatesInUsEnglishWhateverTheirStoredForm) {
    // Set before the page opens and kept to the end, because both the dates built here with
    // Qt::LocalTime and the dates shown depend on it.
    const testing::ScopedTimeZone zone("Asia/Kolkata");
    const EventsDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    open("/dashboard/events/list");
    auto* list = page<EventListScreen>();
    ASSERT_NE(list, nullptr);
    // Nothing is stored yet, so the page shows its text for an empty list.
    EXPECT_EQ(shownText(*list->contentSlot()), "No events found.");

    // 20:00 UTC on 4 March is 01:30 on 5 March in India.
    const QDateTime utcStart(QDate(2026, 3, 4), QTime(20, 0), Qt::UTC);
    store("events", "ev-1",
          {{"schoolId", "A"},
           {"title", "Sports Day"},
           {"type", "Sports"},
           {"startDate", Timestamp::fromDateTime(utcStart)},
           {"endDate", Timestamp::fromDateTime(QDateTime(QDate(2026, 3, 6), QTime(12, 0), Qt::LocalTime))},
           {"description", "Track and field"}});
    // Dates stored as text, with a span across the new year. The expected line carries the year of
    // the end date alone: "Dec 24 - Jan 02, 2027".
    store("events", "ev-2",
          {{"schoolId", "A"},
           {"title", "Winter Break"},
           {"type", "Holiday"},
           {"startDate", "2026-12-24T00:00:00"},
           {"endDate", "2027-01-02T00:00:00"},
           {"description", "School closed"}});
    // This event lacks the type, the dates and the description. It belongs to school B and must be
    // left out before its fields are read, otherwise the list would turn into an error as it does
    // for ev-3 below.
    store("events", "ev-other", {{"schoolId", "B"}, {"title", "Elsewhere"}});
    // The documents were written directly to the database, so the provider is invalidated to make
    // the open page read them.
    container().invalidate(eventListProvider);
    drainEvents();
    QStringList shown;
    for (ListTile* card : list->cards()) {
        shown << card->title() + " / " + card->subtitle();
        EXPECT_EQ(card->card()->cursor().shape(), Qt::ArrowCursor) << "cards are not tappable";
    }
    EXPECT_EQ(shown, QStringList({"Sports Day / Sports | Mar 05 - Mar 06, 2026\nTrack and field",
                                  "Winter Break / Holiday | Dec 24 - Jan 02, 2027\nSchool closed"}));

    // Has no description. One such event is enough to replace the whole list with the error, so
    // the cards of ev-1 and ev-2 disappear as well.
    store("events", "ev-3",
          {{"schoolId", "A"},
           {"title", "No text"},
           {"type", "Sports"},
           {"startDate", "2026-03-05T09:00:00"},
           {"endDate", "2026-03-05T10:00:00"}});
    container().invalidate(eventListProvider);
    drainEvents();
    EXPECT_TRUE(list->cards().empty());
    EXPECT_EQ(shownText(*list->contentSlot()), "Error: ServerFailure: \"description\" is not a text");
}

// The colour of the icon a label draws: that of its first fully opaque pixel.
QColor notificationIconColour(const QWidget* leading) {
    // The cast gives null for a null widget or one that is not a label. The invalid colour
    // returned then is what the test's isValid() check catches.
    const auto* label = qobject_cast<const QLabel*>(leading);
    if (!label) return {};
    const QImage image = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    // Pixels at the smoothed edges of an icon are partly transparent, so the scan skips them and
    // takes a pixel with full alpha.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) return QColor(image.pixel(x, y));
    // An empty pixmap, or one without an opaque pixel, ends here.
    return {};
}

// A notification of user-a as the writers store it.
DocumentMap notificationOf(const QString& user, const QString& title, const QString& type, bool read) {
    // The message is derived from the title, so "Fire drill" gives the text "Fire drill text" that
    // the rows are compared with.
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

// Follows one list through three taps: on an unread row, on a read row and on a row whose document
// is gone. After each, the rows show whether the center reloaded, and the unread count is followed
// alongside.
TEST_F(EventsScreensTest, TheNotificationCenterShowsTheUsersOwnAndATapMarksOneReadAndReloads) {
    const testing::ScopedTimeZone zone("Europe/Berlin");
    open("/dashboard/events");
    // The type is "Alert" here and "alert" in the next notification. The rows below expect the
    // warning icon for the first and the info icon for the second, so the match depends on case.
    store("notifications", "n-1", notificationOf("user-a", "Fire drill", "Alert", false));
    store("notifications", "n-2", notificationOf("user-a", "Sports results", "alert", true));
    // The older form, without isRead: unread.
    store("notifications", "n-3",
          {{"userId", "user-a"},
           {"schoolId", "A"},
           {"title", "Fee due"},
           {"body", "Pay by Friday"},
           {"type", "Fees"},
           {"timestamp", Timestamp::fromDateTime(QDateTime(QDate(2026, 6, 2), QTime(6, 5), Qt::UTC))}});
    // Belongs to another user, so it must neither appear in the list nor be counted, and must
    // still be unread at the end.
    store("notifications", "n-4", notificationOf("user-b", "Someone else's", "Alert", false));
    // Starts at -1, which no count can be, so a value that never arrived would stand out.
    int bell = -1;
    // Declared after bell, so the subscription is destroyed before the variable its callback
    // writes to.
    Subscription watchingBell = container().watch(unreadNotificationsCountProvider, [&bell](int n) { bell = n; });
    // Takes the current count directly; the callback then keeps it up to date as the count
    // changes.
    bell = container().read(unreadNotificationsCountProvider);
    drainEvents();
    // Counts n-1 and n-3, which has no isRead key. n-2 is already read and n-4 is someone else's.
    EXPECT_EQ(bell, 2);

    go("/dashboard/events/notifications");
    auto* center = page<NotificationCenterScreen>();
    ASSERT_NE(center, nullptr);
    const QColor primary = ActiveTheme::data().colors.primary;
    // Describes each row in one string: icon name, title weight, title and subtitle. It asks the
    // center for its rows on every call, so it can be used again after a reload.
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
    // The time stored as text appears unchanged, while 06:05 UTC becomes 08:05, as Berlin is two
    // hours ahead in June. Bold marks the unread rows.
    EXPECT_EQ(rowsShown(), QStringList({"icon_warning bold Fire drill | Fire drill text\nJun 01, 09:30",
                                        "icon_info normal Sports results | Sports results text\nJun 01, 09:30",
                                        "icon_info bold Fee due | Pay by Friday\nJun 02, 08:05"}));
    std::vector<ListTile*> rows = center->rows();
    ASSERT_EQ(rows.size(), 3u);
    // Row 0 is unread and row 1 is read. The read colour is kept as the reference for row 0 once
    // it has been tapped.
    const QColor unreadColour = notificationIconColour(rows[0]->leading());
    const QColor readColour = notificationIconColour(rows[1]->leading());
    ASSERT_TRUE(unreadColour.isValid());
    EXPECT_EQ(unreadColour.rgb(), primary.rgb());
    EXPECT_NE(readColour.rgb(), primary.rgb()) << "grey when read";

    QTest::mouseClick(rows[0]->card(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(documents().collection("notifications").doc("n-1").get()->get("isRead"), DocumentValue(true));
    // value(0) gives an empty string when there are no rows, so an empty list fails the comparison
    // without an access out of range.
    EXPECT_EQ(rowsShown().value(0), "icon_warning normal Fire drill | Fire drill text\nJun 01, 09:30")
        << "read again at once";
    // Takes the rows from the center again, since the reload may have replaced the widgets held in
    // the earlier vector.
    EXPECT_EQ(notificationIconColour(center->rows()[0]->leading()).rgb(), readColour.rgb());
    // The count falls from 2 to 1 without being read again here, so the change must have come
    // through the subscription.
    EXPECT_EQ(bell, 1);

    // A read row reacts the same; one gone meanwhile is not written back.
    QTest::mouseClick(center->rows()[1]->card(), Qt::LeftButton);
    drainEvents();
    // Tapping a row that is already read keeps all three rows in the list.
    EXPECT_EQ(center->rows().size(), 3u);
    // Removes the document behind the page's back. The list is not reloaded at this point, so the
    // row is still there to be tapped.
    ASSERT_TRUE(documents().collection("notifications").doc("n-3").remove());
    QTest::mouseClick(center->rows()[2]->card(), Qt::LeftButton);
    drainEvents();
    // The tap reloads the list although there was no document left to mark, and the stale row
    // goes.
    EXPECT_EQ(center->rows().size(), 2u);
    EXPECT_FALSE(documents().collection("notifications").doc("n-3").get()->exists()) << "nothing written";
    EXPECT_EQ(documents().collection("notifications").doc("n-4").get()->get("isRead"), DocumentValue(false));
}

// Covers the two cases where the center shows a text instead of rows: an empty list and a
// notification that cannot be read.
TEST_F(EventsScreensTest, TheNotificationCenterTellsNoneAndAnUnreadableOne) {
    open("/dashboard/events/notifications");
    auto* center = page<NotificationCenterScreen>();
    ASSERT_NE(center, nullptr);
    EXPECT_EQ(shownText(*center->contentSlot()), "No notifications.");
    // Has neither "message" nor "body", which causes the error. It also names no school, and that
    // does not keep it out of the read for a teacher of school A.
    store("notifications", "n-1", {{"userId", "user-a"}, {"title", "No text"}, {"timestamp", "2026-06-01T09:30:00"}});
    container().invalidate(notificationListProvider);
    drainEvents();
    EXPECT_TRUE(center->rows().empty());
    EXPECT_EQ(shownText(*center->contentSlot()), "Error: ServerFailure: \"body\" is not a text");
}

} // namespace
} // namespace morvik
