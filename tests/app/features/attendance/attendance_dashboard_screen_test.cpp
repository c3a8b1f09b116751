/*
 * Checks which title, tiles and chips the attendance home page shows to each role in the table and
 * where they lead, then how the reports page opens its entries and exports. The home test runs
 * once per AttendanceHomeCase: it compares the page's contents with the row, then reopens the page
 * for each target, clicks it and compares the router's location. The reports test also follows the
 * depth of the router's stack, because there a page can lie over another one with the same
 * location. Widgets are looked up again on the page in view, since navigation can change that
 * page.
 */
#include "app/features/attendance/presentation/screens/attendance_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/features/attendance/presentation/screens/attendance_class_report_screen.h"
#include "app/features/attendance/presentation/screens/attendance_reports_screen.h"
#include "attendance_screens_harness.h"

#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

namespace morvik {
namespace {

using testing::attendanceScreensClick;
using testing::AttendanceScreensHarness;
using testing::attendanceScreensUser;
using testing::drainEvents;

const QString attendanceHomePath = QStringLiteral("/dashboard/attendance");

// Every integration chip of a manager, with where it leads.
const std::vector<std::pair<QString, QString>> attendanceHomeChips{
    {"QR Attendance", "/dashboard/attendance/qr"},
    {"Face Recognition", "/dashboard/attendance/face"},
    {"Fingerprint Attendance", "/dashboard/attendance/biometric"},
    {"RFID Attendance", "/dashboard/attendance/rfid"},
    {"Biometric Machine Sync", "/dashboard/attendance/biometric"},
    {"GPS Attendance", "/dashboard/attendance/gps"},
    {"Auto Attendance Reports PDF", "/dashboard/attendance/reports"},
    {"WhatsApp Attendance Alerts", "/dashboard/communications/compose?channel=whatsapp&category=attendance"},
    {"SMS Alerts", "/dashboard/communications/compose?channel=sms&category=attendance"},
    {"Parent Instant Notifications", "/dashboard/communications/compose?channel=fcm&category=attendance"}};

// What one role must see. The order of the tiles matters, as they are compared by position. The
// chips flag says whether the whole list of integration chips is shown or none of it.
struct AttendanceHomeCase {
    const char* name;
    UserRole role;
    const char* title;
    // Each tile with where it leads.
    std::vector<std::pair<QString, QString>> tiles;
    bool chips;

    // Prints the role's name when a case fails.
    friend void PrintTo(const AttendanceHomeCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no shared state: each case builds its own harness for a user of the row's role.
class AttendanceHome : public ::testing::TestWithParam<AttendanceHomeCase> {};

// Looks for either of the two known titles. A wrong title gives the other text and a missing one
// an empty string, so both fail the comparison in the test.
QString attendanceHomeTitle(QWidget& page) {
    for (const QLabel* label : page.findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Attendance Management") ||
            label->text() == QStringLiteral("My Attendance"))
            return label->text();
    return {};
}

// The role decides the title, the tiles and the chips; each tile and chip replaces the location with its own.
TEST_P(AttendanceHome, ShowsWhatTheRoleMayDoAndLeadsThere) {
    const AttendanceHomeCase& c = GetParam();
    AttendanceScreensHarness env(attendanceScreensUser(c.role));
    env.go(attendanceHomePath);
    ASSERT_NE(env.page<AttendanceDashboardScreen>(), nullptr);
    QWidget& page = *env.window->currentPage();
    EXPECT_EQ(attendanceHomeTitle(page), QString::fromLatin1(c.title));

    // Only the titles are filled in here. The second part of each pair stays empty, because the
    // locations are checked later by clicking.
    std::vector<std::pair<QString, QString>> tiles;
    for (const HubDashboardCard* tile : page.findChildren<HubDashboardCard*>())
        tiles.emplace_back(tile->options().title, QString());
    QStringList chipLabels;
    for (const QPushButton* chip : page.findChildren<QPushButton*>(QStringLiteral("integrationChip")))
        chipLabels << chip->text();
    // Stays empty for a role without chips, so the comparison also proves that no chip is shown to
    // it.
    QStringList expectedChips;
    if (c.chips)
        for (const auto& [label, path] : attendanceHomeChips)
            expectedChips << label;
    EXPECT_EQ(chipLabels, expectedChips);

    // Where each tile and chip leads, opened one after the other from the home page.
    std::vector<std::pair<QString, QString>> targets = c.tiles;
    // Two chips lead to the biometric page, so targets are told apart by label and not by path.
    if (c.chips) targets.insert(targets.end(), attendanceHomeChips.begin(), attendanceHomeChips.end());
    // The sizes must agree before the loop below uses positions in tiles as indices into c.tiles.
    ASSERT_EQ(tiles.size(), c.tiles.size());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_EQ(tiles[i].first, c.tiles[i].first);
    for (const auto& [label, location] : targets) {
        // Each click leaves the home page, so it is opened again and its widgets are searched
        // anew. A pointer from the round before must not be carried over.
        env.go(attendanceHomePath);
        QWidget& home = *env.window->currentPage();
        QWidget* target = nullptr;
        // Tile titles and chip labels do not overlap in the table, so the search for chips below
        // cannot overwrite a tile already found.
        for (HubDashboardCard* tile : home.findChildren<HubDashboardCard*>())
            if (tile->options().title == label) target = tile;
        for (QPushButton* chip : home.findChildren<QPushButton*>(QStringLiteral("integrationChip")))
            if (chip->text() == label) target = chip;
        ASSERT_NE(target, nullptr) << label.toStdString();
        attendanceScreensClick(*target);
        EXPECT_EQ(env.location(), location) << label.toStdString();
        // With nothing below the new page, the click must have replaced the home page. The
        // location alone would look the same after a push.
        EXPECT_FALSE(env.router().canPop()) << label.toStdString() << " replaces the location";
    }
}

// Each row lists a role's full set of tiles. The same label can lead elsewhere by role: "My
// Attendance Record" opens the students page for a student, the parent portal for a parent and the
// mine page for the other roles here. The lambda at the end names each case after its row, so a
// name must be unique and hold only characters that gtest allows in test names.
INSTANTIATE_TEST_SUITE_P(
    Roles, AttendanceHome,
    // A teacher marks students; the staff list is read under `staffView`, which a teacher lacks.
    ::testing::Values(AttendanceHomeCase{"teacher",
                                         UserRole::teacher,
                                         "Attendance Management",
                                         {{"Student Attendance", "/dashboard/attendance/students"},
                                          {"Reports", "/dashboard/attendance/reports"},
                                          {"My Attendance Record", "/dashboard/attendance/mine"}},
                                         true},
                      AttendanceHomeCase{"principal",
                                         UserRole::principal,
                                         "Attendance Management",
                                         {{"Student Attendance", "/dashboard/attendance/students"},
                                          {"Staff Attendance", "/dashboard/attendance/staff"},
                                          {"Reports", "/dashboard/attendance/reports"},
                                          {"My Attendance Record", "/dashboard/attendance/mine"}},
                                         true},
                      // A parent's own record is the parent portal's page, never the staff list.
                      AttendanceHomeCase{"parent",
                                         UserRole::parent,
                                         "My Attendance",
                                         {{"Student Attendance", "/dashboard/attendance/students"},
                                          {"My Attendance Record", "/dashboard/parent/attendance"}},
                                         false},
                      AttendanceHomeCase{"student",
                                         UserRole::student,
                                         "My Attendance",
                                         {{"My Attendance Record", "/dashboard/attendance/students"}},
                                         false},
                      // A staff member's own record is their own records' page, never the staff list.
                      AttendanceHomeCase{"receptionist",
                                         UserRole::receptionist,
                                         "My Attendance",
                                         {{"My Attendance Record", "/dashboard/attendance/mine"}},
                                         false},
                      AttendanceHomeCase{"hrManager",
                                         UserRole::hrManager,
                                         "My Attendance",
                                         {{"My Attendance Record", "/dashboard/attendance/mine"}},
                                         false}),
    [](const auto& info) { return std::string(info.param.name); });

// The report entries open their reports over the page; the automatic export opens the page again.
TEST(AttendanceReports, EntriesOpenTheirReportsAndExportsStackPages) {
    AttendanceScreensHarness env;
    env.go(QStringLiteral("/dashboard/attendance/reports"));
    auto* reports = env.page<AttendanceReportsScreen>();
    ASSERT_NE(reports, nullptr);
    // Only the count is taken from this list; the loop below fetches the entries again in each
    // round.
    const auto entries = reports->findChildren<ListTile*>(QStringLiteral("reportEntry"));
    ASSERT_EQ(entries.size(), 2);
    const std::pair<const char*, const char*> expected[] = {
        {"Daily Attendance Report", "/dashboard/attendance/reports/daily"},
        {"Monthly Attendance Report", "/dashboard/attendance/reports/monthly"}};
    // Each round opens a report, checks it and pops back, so the next round starts from the
    // reports page again. Position matters: entry 0 is the daily report and entry 1 the monthly
    // one.
    for (int i = 0; i < 2; ++i) {
        const auto shown = env.page<AttendanceReportsScreen>()->findChildren<ListTile*>(QStringLiteral("reportEntry"));
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[i]->title(), QString::fromLatin1(expected[i].first));
        attendanceScreensClick(*shown[i]->card());
        EXPECT_EQ(env.location(), QString::fromLatin1(expected[i].second));
        EXPECT_NE(env.page<AttendanceClassReportScreen>(), nullptr);
        // The pop shows that the report was laid over the reports page and did not replace it.
        // Events are drained so that the next round searches the page that is back in view.
        ASSERT_TRUE(env.router().pop());
        drainEvents();
    }
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/attendance/reports"));

    // Finds a button by its exact label on the page now in view. It returns null when there is
    // none, which the callers assert on before clicking.
    const auto exportButton = [&env](const QString& label) -> QPushButton* {
        for (QPushButton* button :
             env.window->currentPage()->findChildren<QPushButton*>(QStringLiteral("exportAction")))
            if (button->text() == label) return button;
        return nullptr;
    };
    // The file exports write their files (attendance_report_export_test); dismissed here, they stay.
    for (const QString& label : {QStringLiteral("Export to PDF"), QStringLiteral("Export to Excel")}) {
        QPushButton* button = exportButton(label);
        ASSERT_NE(button, nullptr) << label.toStdString();
        // Location and depth together show that the click opened no page, neither another one nor
        // a second copy of this one.
        const std::size_t before = env.router().stack().size();
        attendanceScreensClick(*button);
        EXPECT_EQ(env.location(), QStringLiteral("/dashboard/attendance/reports")) << label.toStdString();
        EXPECT_EQ(env.router().stack().size(), before) << label.toStdString();
    }

    // The page opened next has the same location as the one below it, so only the depth and the
    // different object show that a second one was pushed.
    const std::size_t depth = env.router().stack().size();
    QPushButton* automatic = exportButton(QStringLiteral("Auto Attendance Reports PDF"));
    ASSERT_NE(automatic, nullptr);
    attendanceScreensClick(*automatic);
    EXPECT_EQ(env.router().stack().size(), depth + 1);
    auto* second = env.page<AttendanceReportsScreen>();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, reports);
    // Popping the copy must restore the depth from before the click and leave a reports page in
    // view.
    ASSERT_TRUE(env.router().pop());
    drainEvents();
    EXPECT_EQ(env.router().stack().size(), depth);
    EXPECT_EQ(env.location(), QStringLiteral("/dashboard/attendance/reports"));
    EXPECT_NE(env.page<AttendanceReportsScreen>(), nullptr);
}

} // namespace
} // namespace morvik
