/*
 * Drives the HR leave screen through its widgets: the tests store documents through env.service(),
 * open the route, click chips, buttons or dialog controls, and compare rows, snack messages and
 * stored documents. Each test builds its own HrScreensHarness, which supplies the window, the
 * clock and the backend. The cases cover filtering, approval against the leave balance, applying
 * with holidays and half days, paging past the first hundred rows, and recovery from a failed
 * load.
 */
#include "app/features/hr/presentation/hr_leave_screen.h"

#include "app/core/presentation/erp_empty_state.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/form_dialog.h"
#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/toggle_switch.h"
#include "app/core/utils/date_time_text.h"

#include "hr_screens_harness.h"

#include "document_database/memory_document_database.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

namespace morvik {
namespace {

using testing::HrScreensHarness;

// The dates are 7 to 8 March 2025 whatever `days` says, so the row text has to show the stored
// count and not one worked out from the dates. `minutes` moves the creation time forward from the
// harness clock: more minutes make a newer request, which is listed earlier.
void storeLeave(HrScreensHarness& env, const QString& id, const QString& status, double days, bool halfDay = false,
                int minutes = 0) {
    ASSERT_TRUE(env.service()
                    .collection(collections::hrLeaveRequests)
                    .doc(id)
                    .set({{"schoolId", testing::hrScreensSchool},
                          {"employeeId", "e1"},
                          {"employeeName", "Asha Rao"},
                          {"type", "casual"},
                          {"fromDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 7), QTime(0, 0)))},
                          {"toDate", Timestamp::fromDateTime(QDateTime(QDate(2025, 3, 8), QTime(0, 0)))},
                          {"days", days},
                          {"status", status},
                          {"reason", "Family"},
                          {"isHalfDay", halfDay},
                          {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * minutes))}}));
}

// Joins each tile's title with the first line of its subtitle and drops later lines. The order is
// that of the widget tree, as findChildren walks it, not of positions on screen.
QStringList leaveRows(const QWidget& screen) {
    QStringList rows;
    for (const ListTile* tile : screen.findChildren<ListTile*>())
        rows << tile->title() + " | " + tile->subtitle().section('\n', 0, 0);
    return rows;
}

// The chips share one object name and are told apart by their text. Without a match the result is
// null, and callers dereference it at once, so the label must be exactly the one shown.
QPushButton* chip(const QWidget& screen, const QString& label) {
    for (QPushButton* button : screen.findChildren<QPushButton*>("hrLeaveChip"))
        if (button->text() == label) return button;
    return nullptr;
}

TEST(HrLeaveScreen, FiltersByChipAndShowsDaysDecisionsAndBadges) {
    HrScreensHarness env;
    // r1 is created three minutes after the clock's time and r2 two, so r1 is the newer and must
    // be the first row.
    storeLeave(env, "r1", "pending", 2, false, 3);
    storeLeave(env, "r2", "approved", 0.5, true, 2);
    env.go("/dashboard/hr/leave");
    auto* screen = env.page<HrLeaveScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(leaveRows(*screen), QStringList({"Asha Rao · Casual Leave | Mar 7, 2025 → Mar 8, 2025 (2.0d)",
                                               "Asha Rao · Casual Leave | Mar 7, 2025 → Mar 8, 2025 (0.5d) half-day"}));
    // The approve button belongs to the undecided row and the status badge to the decided one, so
    // two rows give one of each.
    EXPECT_EQ(screen->findChildren<QToolButton*>("hrLeaveApprove").size(), 1) << "decisions on the pending row";
    ASSERT_EQ(screen->findChildren<ErpStatusBadge*>().size(), 1);
    EXPECT_EQ(screen->findChild<ErpStatusBadge*>()->label(), "Approved");
    EXPECT_EQ(screen->findChild<ErpStatusBadge*>()->status(), ErpBadgeStatus::success);

    // Neither stored request is rejected, so this filter must end in the empty state. Going back
    // to All then shows that the rows were only filtered out.
    testing::hrClick(*chip(*screen, "Rejected"));
    EXPECT_TRUE(chip(*screen, "Rejected")->isChecked());
    EXPECT_EQ(screen->findChild<ErpEmptyState*>()->title(), "No leave requests");
    testing::hrClick(*chip(*screen, "All"));
    EXPECT_EQ(leaveRows(*screen).size(), 2);
}

TEST(HrLeaveScreen, RefusesAnApprovalBeyondTheBalanceAndKeepsTheRowPending) {
    HrScreensHarness env;
    storeLeave(env, "r1", "pending", 2);
    // One casual day is left against a request for two, so the first approval must fail.
    ASSERT_TRUE(env.service()
                    .collection(collections::hrLeaveBalances)
                    .doc("e1")
                    .set({{"employeeId", "e1"}, {"schoolId", testing::hrScreensSchool}, {"casual", 1.0}}));
    env.go("/dashboard/hr/leave");
    auto* screen = env.page<HrLeaveScreen>();
    testing::hrClick(*screen->findChild<QToolButton*>("hrLeaveApprove"));
    EXPECT_EQ(env.snackMessage(), "Insufficient Casual Leave balance (1.0 left, need 2.0)");
    EXPECT_EQ(screen->findChildren<QToolButton*>("hrLeaveApprove").size(), 1);
    // Raised in the store while the screen stays open: the second click succeeds only if approval
    // reads the balance afresh and finds 5.0 against the 2.0 needed.
    ASSERT_TRUE(env.service().collection(collections::hrLeaveBalances).doc("e1").update({{"casual", 5.0}}));
    testing::hrClick(*screen->findChild<QToolButton*>("hrLeaveApprove"));
    EXPECT_EQ(env.snackMessage(), "Approved · leave balance updated");
    EXPECT_EQ(screen->findChild<ErpStatusBadge*>()->label(), "Approved");
}

// The tests leave the dialog's dates at their defaults, so the outcome depends on holidayToday,
// casualLeft and halfDay alone. `stored` is the number of requests expected afterwards.
struct ApplyCase {
    const char* name;
    bool holidayToday;
    double casualLeft;
    bool halfDay;
    QString message;
    qsizetype stored;
};

TEST(HrLeaveScreen, AppliesOnlyForCountedDaysWithinTheBalance) {
    // The default leave is a single day. On a holiday it counts as none, and with 12 days left the
    // balance cannot be the cause of that refusal. On a working day it needs 1.0, more than the
    // 0.5 left, while a half day needs 0.5 and may use up exactly what is there.
    const std::vector<ApplyCase> cases{
        {"a single day on a holiday", true, 12, false, "No leave days after excluding holidays", 0},
        {"more than is left", false, 0.5, false, "Insufficient Casual Leave: 0.5 left, need 1.0", 0},
        {"a half day within the balance", false, 0.5, true, "", 1},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps holidays, balances and requests from carrying over.
        HrScreensHarness env;
        env.storeEmployee("e1", "Asha", "Science");
        // The holiday has to fall on the dialog's default day. On another day this case would
        // count one full day and, with 12 left, be accepted.
        if (c.holidayToday)
            ASSERT_TRUE(env.service()
                            .collection(collections::hrHolidays)
                            .doc("h1")
                            .set({{"schoolId", testing::hrScreensSchool}, {"date", "2025-03-07"}}));
        ASSERT_TRUE(env.service()
                        .collection(collections::hrLeaveBalances)
                        .doc("e1")
                        .set({{"employeeId", "e1"}, {"schoolId", testing::hrScreensSchool}, {"casual", c.casualLeft}}));
        env.go("/dashboard/hr/leave");
        auto* screen = env.page<HrLeaveScreen>();
        // QPointer becomes null by itself when the dialog is deleted, so the visibility check
        // below works whether a successful submit hides the dialog or destroys it.
        QPointer<FormDialog> dialog = screen->apply();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->title(), "Apply Leave");
        EXPECT_LE(dialog->maximumWidth(), 420);
        if (c.halfDay) dialog->findChild<ToggleSwitch*>("hrLeaveHalfDay")->setChecked(true);
        testing::hrClick(*dialog->button("Submit"));
        EXPECT_EQ(env.snackMessage(), c.message);
        const auto stored = env.service().collection(collections::hrLeaveRequests).get();
        ASSERT_EQ(stored->size(), c.stored);
        EXPECT_EQ(dialog && dialog->isVisible(), c.stored == 0) << "a refused application keeps the dialog open";
        // A refused application leaves the list empty, and front() below needs at least one
        // document.
        if (c.stored == 0) continue;
        EXPECT_EQ(stored->documents().front().get("days"), DocumentValue(0.5));
        EXPECT_FALSE(stored->documents().front().contains("userId")) << "the employee has no linked account";
        // The test asks for no reload, so the open list has to pick up the new request by itself.
        EXPECT_EQ(leaveRows(*screen).size(), 1);
    }
}

TEST(HrLeaveScreen, ReachesThe150thOldestPendingRequestPastThePageAndApprovesIt) {
    HrScreensHarness env;
    // 260 pending requests of one day each, the oldest first, and newer decided ones over them.
    const QDate firstDay(2025, 1, 1);
    const DocumentDatabase service = env.service();
    WriteBatch batch = service.batch();
    const CollectionReference requests = service.collection(collections::hrLeaveRequests);
    // Ids are padded to three digits, r001 to r300, and each request is one minute newer than the
    // one before. The newest 40 are approved, so the unfiltered first page, r300 down to r201,
    // holds 40 approved and 60 pending rows.
    for (int i = 1; i <= 300; ++i) {
        // Each request gets a day of its own, starting with 2 January for r001, so a start date
        // picks out exactly one row.
        const QDateTime day(firstDay.addDays(i), QTime(0, 0));
        batch.set(requests.doc(QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'))),
                  {{"schoolId", testing::hrScreensSchool},
                   {"employeeId", "e1"},
                   {"employeeName", "Asha Rao"},
                   {"type", "casual"},
                   {"fromDate", Timestamp::fromDateTime(day)},
                   {"toDate", Timestamp::fromDateTime(day)},
                   {"days", 1.0},
                   {"status", i <= 260 ? "pending" : "approved"},
                   {"reason", "Family"},
                   {"createdAt", Timestamp::fromDateTime(env.clock_.now().addSecs(60 * i))}});
    }
    const auto committed = batch.commit();
    ASSERT_TRUE(committed) << committed.error().message().toStdString();
    env.go("/dashboard/hr/leave");
    auto* screen = env.page<HrLeaveScreen>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(leaveRows(*screen).size(), 100) << "the newest page";

    // The filter has to apply before the page is cut: filtering the 100 rows already shown would
    // leave only 60. The page now runs from r260 down to r161.
    testing::hrClick(*chip(*screen, "Pending"));
    ASSERT_EQ(screen->findChildren<QToolButton*>("hrLeaveApprove").size(), 100) << "a page of pending requests";
    // 1 January plus 150 days is 31 May 2025, the start date of r150.
    const QString wanted = abbreviatedDateText(QDateTime(firstDay.addDays(150), QTime(0, 0)));
    // Searches the tiles anew at each call, because clicks can rebuild the list and leave an
    // earlier pointer invalid.
    const auto wantedTile = [&]() -> ListTile* {
        for (ListTile* tile : screen->findChildren<ListTile*>())
            if (tile->subtitle().startsWith(wanted + " → ")) return tile;
        return nullptr;
    };
    EXPECT_FALSE(wantedTile()) << "the 150th-oldest is the 111th newest";
    auto* more = screen->findChild<QPushButton*>("hrLeaveLoadMore");
    ASSERT_TRUE(more);
    // The second page is added to the first, giving r260 down to r061. r150 is number 260 - 150 +
    // 1 = 111 in that order, so it comes into reach.
    testing::hrClick(*more);
    EXPECT_EQ(screen->findChildren<QToolButton*>("hrLeaveApprove").size(), 200);
    ListTile* tile = wantedTile();
    ASSERT_TRUE(tile);
    testing::hrClick(*tile->findChild<QToolButton*>("hrLeaveApprove"));
    EXPECT_EQ(env.snackMessage(), "Approved · leave balance updated");
    EXPECT_EQ(requests.doc("r150").get()->get("status"), DocumentValue("approved"));
    // r150 leaves the pending filter and r060 fills the gap. The count also shows that the list
    // does not fall back to its first page of 100 after a decision.
    EXPECT_EQ(screen->findChildren<QToolButton*>("hrLeaveApprove").size(), 200) << "the next pending one moves up";
    EXPECT_FALSE(wantedTile());
}

TEST(HrLeaveScreen, AsksForEmployeesFirstAndReloadsAFailedListOnF5) {
    HrScreensHarness env;
    env.go("/dashboard/hr/leave");
    auto* screen = env.page<HrLeaveScreen>();
    EXPECT_FALSE(screen->apply()) << "no employees";
    EXPECT_EQ(env.snackMessage(), "Add employees first");

    // Qt shortcuts fire only in an active window, so it is activated by hand before the key is
    // sent to it.
    env.window->activateWindow();
    QApplication::setActiveWindow(env.window.get());
    const auto pressF5 = [&] {
        QTest::keyClick(env.window.get(), Qt::Key_F5);
        testing::drainEvents();
    };
    env.ruledBackend()->setUnreachable(true);
    pressF5();
    const ErpEmptyState* failed = screen->findChild<ErpEmptyState*>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->title(), "Network error");
    EXPECT_TRUE(failed->actionWidget()) << "a retry";
    EXPECT_FALSE(screen->apply());
    EXPECT_TRUE(env.snackMessage().contains("unavailable")) << "a failed list is not an empty one";

    // The backend is made reachable again and the request stored before the key is pressed, so the
    // reload has a row to show in place of the error on the same screen.
    env.ruledBackend()->setUnreachable(false);
    storeLeave(env, "r1", "pending", 1);
    pressF5();
    EXPECT_EQ(leaveRows(*screen).size(), 1);
}

} // namespace
} // namespace morvik
