/*
 * Drives the notification centre through the harness, from stored notifications to what the list,
 * chips, menu and filters show, and back to the stored fields after an action. The first fixture
 * fills the store for a teacher and opens the screen before each test, so tests start from the
 * same four visible rows. Helpers find rows by title, which is why the titles must stay unique.
 * Where an action changes the list or the count, the tests process events until the new state
 * appears before they check the rest. A second, parameterised suite repeats the basic listing for
 * other roles.
 */
#include "app/features/communication/presentation/screens/notifications_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/morvik_text_field.h"
#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"
#include "app/features/communication/presentation/widgets/notification_list_model.h"

#include "app/features/communication/presentation/communication_screens_harness.h"

#include <QtTest/QTest>
#include <QtWidgets/QListView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

// A teacher's notification centre over three unread notifications (one of type "FEEREMINDER"), a read
// one with a time that is no date (its text sorts before the dates), an archived one and a colleague's.
class NotificationCentre : public ::testing::Test {
protected:
    // The archived one is unread and has the latest date, so if it slipped through it would change
    // both the list and the unread count of 3. All of them are stored before open(), which waits
    // for rows.
    void SetUp() override {
        store("fee", "Fee due", "2026-05-04T08:05:00.000", false, "FEEREMINDER", "Alert");
        store("trip", "Trip", "2026-05-03T08:00:00.000", false, "homework", "Info");
        store("drill", "Fire drill", "2026-05-02T08:00:00.000", false, "", "Warning");
        store("read", "Results out", "last Tuesday", true, "examReminder", "Success");
        store("old", "Archived", "2026-05-05T08:00:00.000", false, "homework", "Info", true);
        env.storeNotification("other", "u-colleague", {{"title", "Colleague's"}, {"isRead", false}});
        open();
    }
    void store(const char* id, const char* title, const char* timestamp, bool read, const char* type,
               const char* category, bool archived = false) {
        DocumentMap fields{{"title", title},         {"message", "Please read"}, {"category", category},
                           {"timestamp", timestamp}, {"isRead", read},           {"isArchived", archived}};
        // An empty type leaves the field out altogether instead of storing an empty text, so "Fire
        // drill" stands for a notification without a type.
        if (*type) fields.set("notificationType", QString::fromLatin1(type));
        env.storeNotification(QString::fromLatin1(id), teacher.uid, fields);
    }
    // Also used to come back to the screen after leaving it, so it fetches the page pointer anew
    // each time. It needs at least one visible row: the first wait ends on rows or on a state such
    // as the empty one, but the second accepts rows only. It returns void because the ASSERT
    // macros need that.
    void open() {
        env.go("/dashboard/notifications");
        screen = env.page<NotificationsScreen>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(testing::processEventsUntil([this] { return shown().size() > 0 || screen->stateContent(); }));
        ASSERT_TRUE(testing::processEventsUntil([this] { return !shown().isEmpty(); }));
    }
    QStringList shown() const {
        QStringList titles;
        for (const AppNotification& notification : screen->model()->notifications())
            titles << notification.title;
        return titles;
    }
    // Searches only the rows the model holds now, so a title that is filtered out or archived
    // gives an invalid index. Ask again after a change instead of keeping an index, as rows may
    // have moved.
    QModelIndex row(const QString& title) const {
        for (int at = 0; at < screen->model()->rowCount(); ++at)
            if (screen->model()->notification(screen->model()->index(at)).title == title)
                return screen->model()->index(at);
        return {};
    }
    QStringList menuEntries(const QString& title) {
        // The caller owns the menu that menuFor returns, so it is deleted here once its texts are
        // copied.
        std::unique_ptr<QMenu> menu(screen->menuFor(row(title)));
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text();
        return entries;
    }
    // The menu lives until the loop is over, so the action is triggered while its owner still
    // exists. An entry that isn't in the menu triggers nothing, and the test notices only through
    // its later checks.
    void choose(const QString& entry, const QString& title) {
        std::unique_ptr<QMenu> menu(screen->menuFor(row(title)));
        for (QAction* action : menu->actions())
            if (action->text() == entry) action->trigger();
    }

    // The order of these members matters: env is built from teacher, and members are initialised
    // in the order they are declared.
    const AppUser teacher = communicationScreensUser(UserRole::teacher);
    CommunicationScreensHarness env{teacher};
    NotificationsScreen* screen = nullptr;
};

TEST_F(NotificationCentre, ListsTheUsersUnarchivedNotificationsNewestFirstWithTheirTimeAndType) {
    // Times are ordered as text, descending. "last Tuesday" begins with a letter, which ranks
    // above the digit 2 that starts the dates, so "Results out" comes first.
    EXPECT_EQ(shown(), QStringList({"Results out", "Fee due", "Trip", "Fire drill"}));
    const QModelIndex fee = row("Fee due");
    EXPECT_EQ(fee.data(tileMetaRole).toString(), "May 4, 08:05");
    EXPECT_EQ(fee.data(tileChipRole).toString(), "FEEREMINDER");
    EXPECT_EQ(fee.data(tileLeadingIconRole).toString(), "error");
    EXPECT_TRUE(fee.data(Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(row("Fire drill").data(tileChipRole).toString(), QString()) << "no type, no chip";
    EXPECT_EQ(row("Results out").data(tileMetaRole).toString(), "last Tuesday") << "shown as stored";
    EXPECT_FALSE(row("Results out").data(Qt::FontRole).value<QFont>().bold());
}

TEST_F(NotificationCentre, TheUnreadChipCountsAndArchivingLowersTheCount) {
    // Fee due, Trip and Fire drill are unread. Archiving Trip leaves two, and once the other two
    // are archived the chip drops the number instead of showing a zero.
    EXPECT_EQ(screen->unreadChip()->text(), "Unread (3)");
    choose("Archive", "Trip");
    ASSERT_TRUE(testing::processEventsUntil([this] { return shown().size() == 3; }));
    EXPECT_EQ(shown(), QStringList({"Results out", "Fee due", "Fire drill"}));
    EXPECT_EQ(screen->unreadChip()->text(), "Unread (2)");
    EXPECT_TRUE(env.storedNotification("trip").value("isRead").toBool()) << "archiving reads it too";

    // No wait is needed between the two, because choose looks up the row by title each time,
    // whether or not the list has already refreshed.
    for (const char* title : {"Fee due", "Fire drill"})
        choose("Archive", QString::fromLatin1(title));
    ASSERT_TRUE(testing::processEventsUntil([this] { return shown().size() == 1; }));
    EXPECT_EQ(screen->unreadChip()->text(), "Unread");
}

TEST_F(NotificationCentre, TheMenuOffersMarkUnreadOnlyForAReadNotification) {
    EXPECT_EQ(menuEntries("Trip"), QStringList({"Archive", "Delete"}));
    EXPECT_EQ(menuEntries("Results out"), QStringList({"Mark unread", "Archive", "Delete"}));

    choose("Mark unread", "Results out");
    // Read straight after the trigger with no wait, so the test relies on the change being stored
    // by the time choose returns.
    EXPECT_FALSE(env.storedNotification("read").value("isRead").toBool());
    choose("Delete", "Trip");
    ASSERT_TRUE(testing::processEventsUntil([this] { return !shown().contains("Trip"); }));
    // Deleting removes the stored document itself, unlike archiving, which leaves it there with
    // isRead set.
    EXPECT_TRUE(env.storedNotification("trip").isEmpty());
}

TEST_F(NotificationCentre, TappingAnUnreadOneMarksItReadAndAReadOneStaysRead) {
    // A real click goes to the viewport, since visualRect gives its coordinates relative to that
    // and not to the list widget.
    const QRect trip = screen->list()->visualRect(row("Trip"));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, trip.center());
    ASSERT_TRUE(testing::processEventsUntil([this] { return screen->unreadChip()->text() == "Unread (2)"; }));
    EXPECT_TRUE(env.storedNotification("trip").value("isRead").toBool());

    screen->tap(row("Results out"));
    // Nothing is expected to change here, so there is no condition to wait for. Draining the
    // events lets a mistaken update take effect before the checks.
    testing::drainEvents();
    EXPECT_TRUE(env.storedNotification("read").value("isRead").toBool());
    EXPECT_EQ(screen->unreadChip()->text(), "Unread (2)");
}

TEST_F(NotificationCentre, TheFeeReminderChipMatchesTheTypeInAnyCaseAndShowsSelectedAlone) {
    EXPECT_EQ(screen->typeChip("feeReminder")->text(), "Fee Reminder");
    EXPECT_EQ(screen->typeChip("emergencyNotice")->text(), "Emergency Notice");
    QTest::mouseClick(screen->typeChip("feeReminder"), Qt::LeftButton);
    // The chip's key "feeReminder" finds the stored "FEEREMINDER", while Trip, with type
    // "homework", and Fire drill, with none, drop out.
    EXPECT_EQ(shown(), QStringList({"Fee due"}));
    EXPECT_TRUE(screen->typeChip("feeReminder")->isChecked());
    EXPECT_FALSE(screen->typeChip("All types")->isChecked());
    QTest::mouseClick(screen->typeChip("feeReminder"), Qt::LeftButton);
    EXPECT_TRUE(screen->typeChip("feeReminder")->isChecked()) << "choosing it again keeps it";
    EXPECT_EQ(shown(), QStringList({"Fee due"}));

    // Type and category must both match. Fee due has the category "Alert" and Trip is "Info" but
    // of another type, so nothing is left and the empty state takes the list's place.
    QTest::mouseClick(screen->categoryChip("Info"), Qt::LeftButton);
    EXPECT_TRUE(shown().isEmpty());
    const auto* empty = qobject_cast<const ErpEmptyState*>(screen->stateContent());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->title(), "No notifications");
    EXPECT_EQ(empty->message(), "You are all caught up.");
}

TEST_F(NotificationCentre, TheFilterStartsAfreshOnTheNextVisit) {
    // The spaces around the text and its capitals must not matter, as it has to find "Fire drill".
    // That row is also unread and a "Warning", so it passes all three filters together.
    screen->searchField()->setText("  FIRE ");
    QTest::mouseClick(screen->unreadChip(), Qt::LeftButton);
    QTest::mouseClick(screen->categoryChip("Warning"), Qt::LeftButton);
    EXPECT_EQ(shown(), QStringList({"Fire drill"}));

    // Going to another page first makes the next open() a new visit. The screen pointer from
    // before must not be used after this; open() replaces it.
    env.go("/dashboard/home");
    open();
    EXPECT_EQ(screen->searchField()->text(), QString());
    EXPECT_FALSE(screen->unreadChip()->isChecked());
    EXPECT_TRUE(screen->categoryChip("All")->isChecked());
    EXPECT_TRUE(screen->typeChip("All types")->isChecked());
    EXPECT_EQ(shown(), QStringList({"Results out", "Fee due", "Trip", "Fire drill"}));
}

// Has no shared set-up, because the harness is built for a user whose role is the test's
// parameter.
class NotificationCentreRoles : public ::testing::TestWithParam<UserRole> {};

// Every role reaches the centre from the top bar's bell and reads its own notifications under the
// application's rules, never a colleague's.
TEST_P(NotificationCentreRoles, ListTheirOwnNotificationsOnly) {
    const AppUser user = communicationScreensUser(GetParam());
    CommunicationScreensHarness env(user);
    env.storeNotification("own", user.uid,
                          {{"title", "Own"}, {"timestamp", "2026-05-01T08:00:00.000"}, {"isRead", false}});
    env.storeNotification("other", "u-someone-else",
                          {{"title", "Someone else's"}, {"timestamp", "2026-05-02T08:00:00.000"}, {"isRead", false}});
    env.go("/dashboard/notifications");
    auto* screen = env.page<NotificationsScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testing::processEventsUntil([screen] { return screen->model()->rowCount() > 0; }));
    // The other user's notification is a day newer, so if it leaked in it would be the first row
    // and make the count 2.
    ASSERT_EQ(screen->model()->rowCount(), 1);
    EXPECT_EQ(screen->model()->notification(screen->model()->index(0)).title, "Own");
    EXPECT_EQ(screen->unreadChip()->text(), "Unread (1)");
}

// The teacher's role is missing here because NotificationCentre above already runs as a teacher.
INSTANTIATE_TEST_SUITE_P(Roles, NotificationCentreRoles,
                         ::testing::Values(UserRole::parent, UserRole::student, UserRole::accountant,
                                           UserRole::librarian, UserRole::schoolAdmin),
                         [](const ::testing::TestParamInfo<UserRole>& info) {
                             // The role's text becomes the test's suffix, so it must be unique for
                             // each role and hold only characters GoogleTest allows in names.
                             return userRoleString(info.param).toStdString();
                         });

} // namespace
} // namespace morvik
