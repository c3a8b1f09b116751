/*
 * Pins the order, names and text forms of the permissions, and the behaviour of the set that holds
 * them. The first test walks the full list beside a hand-written copy, so a permission added,
 * removed, renamed or moved needs the same edit here. The second shows that the set remembers
 * insertion order when it lists names but ignores it when compared.
 */
#include "app/core/session/app_permission.h"
#include "app/core/session/app_permission_set.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace morvik {
namespace {

TEST(AppPermission, NamesAndTextFormsInIndexOrder) {
    // Adjacent literals are joined before the split, so each piece but the last ends in a space;
    // without it two names would merge into one. A space after the last name would add an empty
    // 78th entry.
    const QStringList expected =
        QStringLiteral(
            "platformManage dashboardView dashboardAdminView dashboardTeacherView dashboardStudentView "
            "dashboardParentView dashboardStaffView admissionsView admissionsManage idCardsView idCardsManage "
            "certificatesView certificatesManage libraryViewOwn libraryIssue libraryManage inventoryView "
            "inventoryManage "
            "transportView transportManage visitorsView visitorsManage studentView studentViewOwn studentManage "
            "teacherView teacherManage parentView parentManage staffView staffManage attendanceView attendanceViewOwn "
            "attendanceManage feesView feesViewOwn feesCollect feesManage accountingView accountingManage salaryView "
            "salaryViewOwn salaryManage hrView hrManage leaveView leaveManage leaveApprove payrollView payrollManage "
            "hrDocumentsView hrDocumentsManage departmentManage designationManage homeworkView homeworkViewOwn "
            "homeworkManage marksView marksViewOwn marksEnter marksPublish examView examViewOwn examManage "
            "timetableView "
            "timetableViewOwn timetableManage calendarView calendarManage communicationsView communicationsManage "
            "chatView supportView supportManage analyticsView settingsView settingsManage")
            .split(QLatin1Char(' '));
    // Both sizes are fatal checks because the loop indexes the two lists with the same position.
    ASSERT_EQ(expected.size(), 77);
    ASSERT_EQ(allAppPermissions().size(), 77u);
    for (std::size_t i = 0; i < allAppPermissions().size(); ++i) {
        const auto permission = allAppPermissions()[i];
        EXPECT_EQ(appPermissionIndex(permission), i);
        EXPECT_EQ(appPermissionName(permission), expected[static_cast<qsizetype>(i)]);
        EXPECT_EQ(appPermissionText(permission),
                  QStringLiteral("AppPermission.") + expected[static_cast<qsizetype>(i)]);
    }
}

TEST(AppPermissionSet, KeepsFirstInsertionOrderAndComparesByMembers) {
    AppPermissionSet set{AppPermission::settingsView, AppPermission::chatView};
    EXPECT_TRUE(set.insert(AppPermission::platformManage));
    // Inserting a member again returns false and leaves it in its first place, so settingsView is
    // still listed first below.
    EXPECT_FALSE(set.insert(AppPermission::settingsView));

    EXPECT_EQ(set.size(), 3u);
    EXPECT_EQ(set.names(), QStringList({"settingsView", "chatView", "platformManage"}));
    EXPECT_TRUE(set.contains(AppPermission::chatView));
    EXPECT_FALSE(set.contains(AppPermission::feesView));

    const AppPermissionSet reordered{AppPermission::platformManage, AppPermission::chatView,
                                     AppPermission::settingsView};
    EXPECT_EQ(set, reordered);
    // Two of the three members are not enough: equality needs the same members on both sides.
    EXPECT_NE(set, (AppPermissionSet{AppPermission::settingsView, AppPermission::chatView}));
    EXPECT_TRUE(AppPermissionSet{}.empty());
}

} // namespace
} // namespace morvik
