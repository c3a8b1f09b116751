/*
 * Drives the screen of a staff member's own attendance through the application's test harness and
 * reads the outcome from the widgets under its body. Each test signs in as staff-1, prepares the
 * attendance store, goes to the screen's route and drains the event loop before it looks at rows
 * or labels. The parameterised tests run once for each role listed at the end; the empty list is
 * checked for one role alone.
 */
#include "app/features/attendance/presentation/screens/my_attendance_record_screen.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "attendance_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using testing::AttendanceScreensHarness;
using testing::attendanceScreensUser;

const QString ownStaffId = QStringLiteral("staff-1");

AttendanceRecord staffAttendance(const QString& id, const QString& target, const QDateTime& date,
                                 AttendanceStatus status) {
    return AttendanceRecord{.id = id,
                            .schoolId = testing::attendanceScreensSchool,
                            .targetId = target,
                            .targetType = attendanceStaffTarget,
                            .date = date,
                            .status = status};
}

// Collects the label texts under the screen's body and skips empty labels. Comparing the whole
// list with one expected string therefore also shows that no other text is on display.
QStringList shownTexts(MyAttendanceRecordScreen& screen) {
    QStringList texts;
    for (const QLabel* label : screen.body()->findChildren<QLabel*>())
        if (!label->text().isEmpty()) texts << label->text();
    return texts;
}

class MyAttendanceRecord : public ::testing::TestWithParam<UserRole> {};

// Under the application's rules each staff role reads the records naming its uid (its staff record's id),
// and only those.
TEST_P(MyAttendanceRecord, ListsTheStaffMembersOwnRecordsAlone) {
    AttendanceScreensHarness env(attendanceScreensUser(GetParam(), ownStaffId));
    env.store(staffAttendance("a-own", ownStaffId, env.now(), AttendanceStatus::late));
    // The second record differs in its target, staff-2, so a row count of one further down shows
    // that the colleague's record was left out.
    env.store(staffAttendance("a-colleague", "staff-2", env.now(), AttendanceStatus::absent));
    env.go(QStringLiteral("/dashboard/attendance/mine"));
    auto* screen = env.page<MyAttendanceRecordScreen>();
    ASSERT_NE(screen, nullptr);
    testing::drainEvents();
    const auto rows = screen->body()->findChildren<ListTile*>(QStringLiteral("ownAttendanceRow"));
    ASSERT_EQ(rows.size(), 1) << shownTexts(*screen).join(" | ").toStdString();
    EXPECT_TRUE(shownTexts(*screen).contains(attendanceDateKey(env.now())));
    EXPECT_TRUE(shownTexts(*screen).contains(attendanceStatusNames().name(AttendanceStatus::late)));
}

TEST_P(MyAttendanceRecord, AFailedReadShowsItsErrorNotAnEmptyList) {
    AttendanceScreensHarness env(attendanceScreensUser(GetParam(), ownStaffId));
    ASSERT_NE(env.container().read(attendanceRepositoryProvider), nullptr);
    // The refusal is set before the navigation, because opening the screen is what starts the
    // read.
    env.repository->readRefusal = QStringLiteral("unavailable: the cloud did not answer");
    env.go(QStringLiteral("/dashboard/attendance/mine"));
    auto* screen = env.page<MyAttendanceRecordScreen>();
    ASSERT_NE(screen, nullptr);
    testing::drainEvents();
    // The comparison covers the whole list, so the sentence for an empty list appearing beside the
    // error would fail it too.
    EXPECT_EQ(shownTexts(*screen), QStringList({"Error: ServerFailure: unavailable: the cloud did not answer"}));
}

TEST(MyAttendanceRecordEmpty, SaysSoWithoutRecords) {
    AttendanceScreensHarness env(attendanceScreensUser(UserRole::librarian, ownStaffId));
    env.go(QStringLiteral("/dashboard/attendance/mine"));
    auto* screen = env.page<MyAttendanceRecordScreen>();
    ASSERT_NE(screen, nullptr);
    testing::drainEvents();
    EXPECT_EQ(shownTexts(*screen), QStringList({"No attendance records found."}));
}

// The generator makes the role's text the suffix of each test name. GoogleTest accepts only
// letters, digits and underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(StaffRoles, MyAttendanceRecord,
                         ::testing::Values(UserRole::accountant, UserRole::librarian, UserRole::receptionist,
                                           UserRole::transportManager, UserRole::inventoryManager, UserRole::hrManager),
                         [](const auto& info) { return userRoleString(info.param).toStdString(); });

} // namespace
} // namespace morvik
