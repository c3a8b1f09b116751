/*
 * Checks which attendance records the staff page lists for a staff member and for an
 * administrator, and when it reads them. Each test signs a user in through StaffAttendancePage,
 * stores records, opens the page and compares the texts its widgets show. The fixture's desk clock
 * dates the records and decides what counts as today, so the expected rows carry its fixed date.
 * Records have to be stored before open(), because a page already loaded keeps the list it has.
 */
#include "app/features/portals/presentation/staff/staff_portal_attendance_screen.h"

#include "app/core/presentation/widgets/lazy_row_list.h"
#include "app/features/attendance/data/attendance_dto.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/attendance/data/attendance_collections.h"

#include "../desk_portal_screens.h"

#include <gtest/gtest.h>

#include <QtWidgets/QLabel>

namespace morvik {
namespace {

using testing::DeskPortalScreens;
using testing::drainEvents;

// The page titles a row with the target id itself, so this value also appears in the expected rows
// below.
const QString staffAttendanceUid = QStringLiteral("acct-1");

class StaffAttendancePage : public DeskPortalScreens {
public:
    explicit StaffAttendancePage(const AppUser& user) : DeskPortalScreens(user) {}

    // dayOffset counts from the desk clock, so 0 is today and -1 yesterday. A failed write ends
    // this helper and fails the test, but the test body runs on.
    void storeRecord(const QString& id, const QString& target, AttendanceStatus status, int dayOffset = 0) {
        AttendanceRecord record{.id = id,
                                .schoolId = testing::deskPortalSchool,
                                .targetId = target,
                                .targetType = attendanceStaffTarget,
                                .date = deskClock.now().addDays(dayOffset),
                                .status = status};
        ASSERT_TRUE(service().collection(collections::attendance).doc(id).set(attendanceRecordToDocument(record)));
    }

    // Opens the page afresh (from elsewhere, so that the list is read again).
    StaffPortalAttendanceScreen& open() {
        go(QStringLiteral("/idle"));
        go(QStringLiteral("/dashboard/staff/attendance"));
        return *page<StaffPortalAttendanceScreen>();
    }

    // What the rows show: title, subtitle and date, one line each.
    QStringList rows() {
        QStringList shown;
        LazyRowList* list = page<StaffPortalAttendanceScreen>()->list();
        // A hidden list counts as showing no rows, whatever it may still hold.
        if (!list->isVisibleTo(window.get())) return shown;
        for (int row = 0; row < list->rowCount(); ++row) {
            QWidget* widget = list->rowWidget(row);
            const auto* tile = qobject_cast<ListTile*>(widget);
            // findChild looks at descendants and not at the widget itself, so the cast above
            // covers a row that is the tile and this covers one that wraps it.
            if (!tile) tile = widget->findChild<ListTile*>();
            const auto* date = widget->findChild<QLabel*>(QStringLiteral("staffAttendanceDate"));
            shown << tile->title() + " | " + tile->subtitle() + " | " + (date ? date->text() : QString());
        }
        return shown;
    }

    // Collects the text of each visible label, the dates of shown rows included, so callers look
    // for a phrase rather than compare the whole list.
    QStringList centredTexts() {
        QStringList texts;
        for (const QLabel* label : page<StaffPortalAttendanceScreen>()->findChildren<QLabel*>())
            if (label->isVisibleTo(window.get()) && !label->text().isEmpty()) texts << label->text();
        return texts;
    }
};

TEST(StaffPortalAttendance, AStaffMemberSeesTheirOwnRecordsOfTodayOnly) {
    StaffAttendancePage env(testing::deskPortalUser(UserRole::accountant, staffAttendanceUid));
    env.open();
    EXPECT_TRUE(env.centredTexts().contains("No attendance records found for today."));

    // The three records differ in one respect each: own and today, own but a day old, today but a
    // colleague's. Just the first meets both conditions.
    env.storeRecord("a-own", staffAttendanceUid, AttendanceStatus::halfDay);
    env.storeRecord("a-yesterday", staffAttendanceUid, AttendanceStatus::present, -1);
    env.storeRecord("a-colleague", "librarian-1", AttendanceStatus::absent);
    env.open();
    EXPECT_EQ(env.rows(), QStringList({"acct-1 | Status: halfDay | 2025-03-07"}));
    const AttendanceQueryParams& query = env.page<StaffPortalAttendanceScreen>()->query();
    EXPECT_EQ(query.targetId, std::optional(staffAttendanceUid));
    EXPECT_EQ(query.targetType, std::optional(attendanceStaffTarget));
}

TEST(StaffPortalAttendance, AnAdministratorSeesTheSchoolsStaffOfToday) {
    StaffAttendancePage env(testing::deskPortalUser(UserRole::schoolAdmin, QStringLiteral("admin-1")));
    env.storeRecord("a-1", staffAttendanceUid, AttendanceStatus::present);
    env.storeRecord("a-2", "librarian-1", AttendanceStatus::late);
    env.open();
    QStringList rows = env.rows();
    // The order of the rows is not under test, so they are sorted before the comparison.
    rows.sort();
    EXPECT_EQ(rows, QStringList({"acct-1 | Status: present | 2025-03-07", "librarian-1 | Status: late | 2025-03-07"}));
    // No target id in the query is what widens the list to the whole staff.
    EXPECT_FALSE(env.page<StaffPortalAttendanceScreen>()->query().targetId);
}

TEST(StaffPortalAttendance, ARebuildKeepsTheLoadedListAndReadsNothing) {
    StaffAttendancePage env(testing::deskPortalUser(UserRole::librarian, staffAttendanceUid));
    env.storeRecord("a-own", staffAttendanceUid, AttendanceStatus::present);
    env.open();
    ASSERT_EQ(env.rows().size(), 1);
    // A read made now would fail and show its error.
    env.ruledBackend()->failNextOperations(1, errorCodes::unavailable);
    // A full day on, today is 2025-03-08. A page that worked out its query again would lose the
    // row of the 7th.
    env.deskClock.advanceSeconds(24 * 3600);
    env.window->resize(600, 500);
    drainEvents();
    env.window->resize(1000, 800);
    drainEvents();
    EXPECT_EQ(env.rows().size(), 1);
    EXPECT_FALSE(env.centredTexts().join(' ').contains("Error: "));
    // This read takes the one injected failure. Had the page read before it, the failure would be
    // spent and this read would succeed.
    EXPECT_FALSE(env.service().collection(collections::attendance).get())
        << "the injected failure is still waiting: the page read nothing";
}

TEST(StaffPortalAttendance, AFailedReadShowsItsError) {
    StaffAttendancePage env(testing::deskPortalUser(UserRole::receptionist, staffAttendanceUid));
    // Five failures are queued, so that further reads made while the page opens fail as well.
    env.ruledBackend()->failNextOperations(5, errorCodes::unavailable, QStringLiteral("Server down"));
    env.open();
    EXPECT_TRUE(env.centredTexts().join(' ').contains("Error: ")) << env.centredTexts().join(" / ").toStdString();
}

} // namespace
} // namespace morvik
