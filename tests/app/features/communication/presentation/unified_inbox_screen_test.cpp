/*
 * Drives the unified inbox screen through the real route, from records in the test store to the
 * model rows, chips and error line that a user sees. The fixture stores four items and opens the
 * inbox as a teacher; its tests then filter, tap, reload and fail loads on that one screen. Two
 * further suites build their own environment, one to count page reads of a long notice list and
 * one to compare what five roles see. Records are stored before the route is opened, so that the
 * screen's first load finds them, and tests drain events before they read the result.
 */
#include "app/features/communication/presentation/screens/unified_inbox_screen.h"

#include "app/features/communication/data/communication_platform_service.h"

#include "app/features/communication/presentation/widgets/communication_tile_delegate.h"
#include "app/features/communication/presentation/widgets/unified_inbox_model.h"

#include "app/features/communication/presentation/communication_screens_harness.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::CommunicationScreensHarness;
using testing::communicationScreensUser;

// The body is made from the title, so "Sports day" has the body "Sports day body", which the
// subtitle check relies on. The notices share one id; the paging test stores them under document
// ids of its own.
Notice inboxScreenNotice(const QString& title, const QString& type, const QString& priority, QDateTime date) {
    return Notice{.id = "ignored",
                  .title = title,
                  .content = title + " body",
                  .date = PreciseDateTime(std::move(date)),
                  .priority = priority,
                  .audience = "All",
                  .type = type};
}

// A teacher's inbox: a pinned notice with attachments, a read circular, an announcement and an unread
// alert notification.
class InboxScreen : public ::testing::Test {
protected:
    // The dates differ from the expected order on purpose: "Fee due" is the oldest item (1 May)
    // yet comes second, because an alert counts as high priority, and the pinned notice stands
    // before it. The other two follow newest first, 3 May and then 2 May.
    void SetUp() override {
        Notice pinned =
            inboxScreenNotice("Sports day", "Notice", "Normal", QDateTime(QDate(2026, 12, 14), QTime(1, 37)));
        pinned.attachments = {"a.pdf", "b.pdf"};
        env.storeNotice(pinned, NoticeLifecycle{.schoolId = testing::communicationScreensSchool,
                                                .status = NoticeLifecycleStatus::published,
                                                .pinned = true});
        Notice circular =
            inboxScreenNotice("Term fees", "circular", "Normal", QDateTime(QDate(2026, 5, 3), QTime(9, 0)));
        // The teacher's uid among the receipts is what makes this notice read, so the unread chip
        // leaves it out and its row is not bold.
        circular.readReceipts = {teacher.uid};
        env.storeNotice(circular);
        env.storeNotice(
            inboxScreenNotice("Assembly", "Announcement", "Normal", QDateTime(QDate(2026, 5, 2), QTime(9, 0))));
        env.storeNotification("n1", teacher.uid,
                              {{"title", "Fee due"},
                               {"message", "Pay by Friday"},
                               {"category", "Alert"},
                               {"timestamp", "2026-05-01T08:00:00.000"},
                               {"isRead", false},
                               {"isArchived", false},
                               {"deepLink", "/dashboard/fees"}});
        env.go("/dashboard/communications/inbox");
        // The pointer does not own the page: leaving the inbox destroys the screen, so it must not
        // be used after going to another route.
        screen = env.page<UnifiedInboxScreen>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // screen without a null check.
        ASSERT_NE(screen, nullptr);
    }

    QStringList titles() const {
        QStringList shown;
        for (const UnifiedInboxItem& item : screen->model()->items())
            shown << item.title;
        return shown;
    }
    QVariant data(int row, int role) const { return screen->model()->data(screen->model()->index(row), role); }

    // Must stay declared before env, which is built from it; members are initialised in the order
    // of their declaration.
    const AppUser teacher = communicationScreensUser(UserRole::teacher);
    CommunicationScreensHarness env{teacher};
    UnifiedInboxScreen* screen = nullptr;
};

TEST_F(InboxScreen, ShowsTheProgressBarUntilALoadEndsThenTheItemsInInboxOrder) {
    testing::drainEvents();
    // None of the four items is a broadcast, so with this chip the list is empty. That is the case
    // in which the empty text could wrongly show while a load is still running.
    QTest::mouseClick(screen->chip("broadcast"), Qt::LeftButton);
    screen->reload();
    EXPECT_TRUE(screen->progressBar()->isVisible());
    EXPECT_FALSE(screen->emptyText()->isVisible()) << "nothing is said empty while loading";
    env.settle();
    EXPECT_TRUE(screen->emptyText()->isVisible());
    // Going back to "all" shows the items without a further load, so the earlier empty list came
    // from the filter alone.
    QTest::mouseClick(screen->chip("all"), Qt::LeftButton);
    EXPECT_FALSE(screen->progressBar()->isVisible());
    EXPECT_EQ(titles(), QStringList({"Sports day", "Fee due", "Term fees", "Assembly"}));
}

// One chip with the titles it should leave in the list, in display order; an empty list also means
// that the empty text must be visible.
struct InboxChipCase {
    const char* chip;
    QStringList titles;
};

// InboxScreen is already a test fixture, so the parameter comes through WithParamInterface;
// TestWithParam would bring in a second Test base.
class InboxChips : public InboxScreen, public ::testing::WithParamInterface<InboxChipCase> {};

TEST_P(InboxChips, ShowTheItemsTheirFilterPassesAndTheChosenChipSelected) {
    testing::drainEvents();
    // The chip texts are the filter keys themselves, compared in order, so adding, renaming or
    // moving a filter means changing this list.
    QStringList chips;
    for (const QString& filter : UnifiedInboxScreen::filters)
        chips << screen->chip(filter)->text();
    EXPECT_EQ(chips, QStringList({"all", "unread", "notice", "circular", "notification", "broadcast"}));

    QTest::mouseClick(screen->chip(QString::fromLatin1(GetParam().chip)), Qt::LeftButton);
    EXPECT_EQ(titles(), GetParam().titles);
    // Checks the chips that were not clicked as well: exactly the chosen one may be checked.
    for (const QString& filter : UnifiedInboxScreen::filters)
        EXPECT_EQ(screen->chip(filter)->isChecked(), filter == QLatin1String(GetParam().chip)) << filter.toStdString();
    EXPECT_EQ(screen->emptyText()->isVisible(), GetParam().titles.isEmpty());
    EXPECT_EQ(screen->emptyText()->text(), "Inbox is empty");
}

// "Assembly" has the type "Announcement", which has no chip of its own, so it appears under "all"
// and "unread" alone. The type "Notice" is still matched by the lower-case "notice" chip.
INSTANTIATE_TEST_SUITE_P(Filters, InboxChips,
                         ::testing::Values(InboxChipCase{"all", {"Sports day", "Fee due", "Term fees", "Assembly"}},
                                           InboxChipCase{"unread", {"Sports day", "Fee due", "Assembly"}},
                                           InboxChipCase{"notice", {"Sports day"}},
                                           InboxChipCase{"circular", {"Term fees"}},
                                           InboxChipCase{"notification", {"Fee due"}}, InboxChipCase{"broadcast", {}}),
                         [](const ::testing::TestParamInfo<InboxChipCase>& info) {
                             // The chip key becomes part of the test name, so keys must be unique
                             // and made of characters that a test name allows.
                             return std::string(info.param.chip);
                         });

TEST_F(InboxScreen, ARowShowsItsKindAndDateOverTheBodyBoldWhileUnreadAndItsMarks) {
    testing::drainEvents();
    // The kind is shown in lower case although the notice was stored as "Notice", and 01:37 is
    // written on the 12-hour clock.
    EXPECT_EQ(data(0, tileSubtitleRole).toString(), "notice · Dec 14, 2026 1:37 AM\nSports day body");
    EXPECT_TRUE(data(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_EQ(data(0, tileTrailingIconsRole).toStringList(), QStringList({"push_pin"}));
    EXPECT_EQ(data(0, tileTrailingTextRole).toString(), QStringLiteral("2📎"));
    EXPECT_EQ(data(1, tileTrailingIconsRole).toStringList(), QStringList({"priority_high"})) << "an alert is high";
    EXPECT_FALSE(data(2, Qt::FontRole).value<QFont>().bold()) << "the circular was read";
    // Without attachments the trailing text is empty, not a zero with a paper clip.
    EXPECT_EQ(data(2, tileTrailingTextRole).toString(), QString());
}

TEST_F(InboxScreen, TappingARowGoesToItsDeepLinkAndMarksNothingRead) {
    testing::drainEvents();
    // visualRect gives viewport coordinates, so the click has to be sent to the viewport and not
    // to the list widget. Row 1 is "Fee due", the item with a deep link.
    const QRect row = screen->list()->visualRect(screen->model()->index(1));
    QTest::mouseClick(screen->list()->viewport(), Qt::LeftButton, {}, row.center());
    testing::drainEvents();
    EXPECT_EQ(env.location(), "/dashboard/fees");
    EXPECT_FALSE(env.storedNotification("n1").value("isRead").toBool());
}

TEST_F(InboxScreen, AFailedReloadKeepsTheItemsAndSaysWhyInRed) {
    testing::drainEvents();
    // The failures must be set before the click, so that the operations of this refresh are the
    // ones that meet them.
    env.ruledBackend()->failNextOperations(4, errorCodes::unavailable);
    QTest::mouseClick(screen->findChild<QPushButton*>("refreshButton"), Qt::LeftButton);
    env.settle();
    EXPECT_TRUE(screen->errorLine()->isVisible());
    EXPECT_FALSE(screen->errorLine()->text().isEmpty());
    // The model keeps the rows of the last good load when a later one fails.
    EXPECT_EQ(titles(), QStringList({"Sports day", "Fee due", "Term fees", "Assembly"}));

    screen->reload();
    // Checked with no event processed since reload, so the line is cleared when the load starts,
    // not when it succeeds.
    EXPECT_FALSE(screen->errorLine()->isVisible()) << "a reload clears the error";
}

// Over more than two pages of notices the inbox loads a page of them per turn of the event loop; a screen
// closed meanwhile reads no further page.
TEST(InboxLoad, ReadsAPageOfNoticesPerTurnAndNothingMoreOnceClosed) {
    CommunicationScreensHarness env(communicationScreensUser(UserRole::teacher));
    // Two full pages and one notice more, which makes three page reads. If a page held 10, this
    // would be 21 notices, read as 10, 10 and 1.
    constexpr int count = 2 * CommunicationPlatformService::noticePageSize + 1;
    const DocumentDatabase stored = env.service();
    WriteBatch batch = stored.batch();
    for (int n = 0; n < count; ++n) {
        // Each notice is a minute older than the one before, so no two share a date.
        const Notice notice = inboxScreenNotice(QStringLiteral("Notice %1").arg(n), "Notice", "Normal",
                                                QDateTime(QDate(2026, 5, 1), QTime(9, 0)).addSecs(-60 * n));
        batch.set(stored.collection("notices").doc(QStringLiteral("n-%1").arg(n)),
                  noticeToDocument(notice, testing::communicationScreensSchool));
        // A batch that reaches the commit limit is written and replaced by a new one; the commit
        // after the loop writes the remainder.
        if (batch.size() == maxWritesPerCommit) {
            ASSERT_TRUE(batch.commit());
            batch = stored.batch();
        }
    }
    ASSERT_TRUE(batch.commit());
    env.go("/dashboard/communications/inbox");
    auto* screen = env.page<UnifiedInboxScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->model()->rowCount(), count);

    // Clears the reads made while the page was opened, so that the counts below start with this
    // reload.
    env.store.noticePageReads = 0;
    screen->reload();
    int turns = 0;
    // The cap of 100 ends the loop if loading never finishes; the checks after it then run and can
    // fail.
    for (; screen->isLoading() && turns < 100; ++turns) {
        QCoreApplication::processEvents();
        // The counter has not been raised yet at this point: in the first pass it is 0 and one
        // page may have been read, in the second pass two.
        EXPECT_LE(env.store.noticePageReads, turns + 1) << "at most a page a turn";
    }
    EXPECT_EQ(env.store.noticePageReads, 3);
    EXPECT_GT(turns, 3);
    EXPECT_EQ(screen->model()->rowCount(), count);

    screen->reload();
    QCoreApplication::processEvents();
    // One turn must leave the load unfinished, or closing the page below would prove nothing.
    ASSERT_TRUE(screen->isLoading());
    // QPointer becomes null when the screen is destroyed, so the check does not touch a dead
    // object.
    const QPointer<UnifiedInboxScreen> closing(screen);
    env.go("/dashboard/home");
    ASSERT_TRUE(closing.isNull()) << "the page is gone";
    const int readWhenClosed = env.store.noticePageReads;
    // Three reads belong to the first reload; fewer than six in total means that the second was
    // cut short.
    EXPECT_LT(readWhenClosed, 3 + 3) << "the second load was not over";
    // The condition is never met, so events run until the limit, which gives a leftover page read
    // the chance to show up in the counter.
    testing::processEventsUntil([] { return false; }, 20);
    EXPECT_EQ(env.store.noticePageReads, readWhenClosed);
    EXPECT_EQ(env.location(), "/dashboard/home");
}

struct InboxRoleCase {
    UserRole role;
    QStringList titles;
};

// Does not build on InboxScreen, because that fixture signs in a teacher and here the role comes
// from the parameter.
class InboxRoles : public ::testing::TestWithParam<InboxRoleCase> {};

// The roles the inbox's route admits, each reading the school's notices under the application's rules.
TEST_P(InboxRoles, SeeTheNoticesOfTheirAudienceNewestFirst) {
    CommunicationScreensHarness env(communicationScreensUser(GetParam().role));
    // The day drops before each use, from 5 May for "All" to 1 May for "Students", so newest first
    // is the order of the audience list.
    int day = 6;
    for (const char* audience : {"All", "Teachers", "Parents", "Staff", "Students"}) {
        Notice notice = inboxScreenNotice(QString::fromLatin1(audience), "Notice", "Normal",
                                          QDateTime(QDate(2026, 5, --day), QTime(9, 0)));
        notice.audience = QString::fromLatin1(audience);
        env.storeNotice(notice);
    }
    env.go("/dashboard/communications/inbox");
    auto* screen = env.page<UnifiedInboxScreen>();
    ASSERT_NE(screen, nullptr);
    testing::drainEvents();
    // A read refused by the rules would show here, which tells a refusal apart from a list that is
    // merely short.
    EXPECT_FALSE(screen->errorLine()->isVisible()) << screen->errorLine()->text().toStdString();
    QStringList titles;
    for (const UnifiedInboxItem& item : screen->model()->items())
        titles << item.title;
    EXPECT_EQ(titles, GetParam().titles);
}

// "Parents" and "Students" are expected for none of these roles, and "Staff" for the school
// administrator alone.
INSTANTIATE_TEST_SUITE_P(Roles, InboxRoles,
                         ::testing::Values(InboxRoleCase{UserRole::teacher, {"All", "Teachers"}},
                                           InboxRoleCase{UserRole::classTeacher, {"All", "Teachers"}},
                                           InboxRoleCase{UserRole::receptionist, {"All"}},
                                           InboxRoleCase{UserRole::principal, {"All"}},
                                           InboxRoleCase{UserRole::schoolAdmin, {"All", "Staff"}}),
                         [](const ::testing::TestParamInfo<InboxRoleCase>& info) {
                             return userRoleString(info.param.role).toStdString();
                         });

} // namespace
} // namespace morvik
