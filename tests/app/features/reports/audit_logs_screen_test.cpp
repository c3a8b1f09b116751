/*
 * Checks the audit log screen against records put into the harness's store, and the messages it
 * shows when there is nothing to list or nobody signed in. The listing test stores its records
 * before it goes to the screen's path, then reads the rows back from the window by object name.
 * The state cases share one parameterised test that differs in the user and the expected label.
 */
#include "app/features/reports/presentation/screens/audit_logs_screen.h"
#include "app/core/session/core_collections.h"

#include "app/core/presentation/widgets/list_tile.h"

#include "reports_harness.h"

#include <gtest/gtest.h>

namespace morvik::testing {
namespace {

// The user, role, module and details are the same for each record, so the rows differ by action,
// time and school alone.
void storeAuditLog(ReportsHarness& env, const QString& id, const QString& action, const QDateTime& at,
                   const QString& school = reportsSchool) {
    env.store(collections::auditLogs, id,
              {{"userId", "admin-1"},
               {"role", "schoolAdmin"},
               {"action", action},
               {"module", "fees"},
               {"details", "Receipt R-1"},
               {"timestamp", Timestamp::fromDateTime(at)}},
              school);
}

TEST(AuditLogsScreen, ShowsTheSchoolsRecordsNewestFirst) {
    ReportsHarness env;
    storeAuditLog(env, "a", "payment.collected", QDateTime({2026, 5, 1}, {9, 0}));
    storeAuditLog(env, "b", "", QDateTime({2026, 5, 2}, {16, 45}));
    // The newest record of the three, but of another school: without the school filter it would
    // head the list.
    storeAuditLog(env, "c", "elsewhere", QDateTime({2026, 5, 3}, {9, 0}), reportsOtherSchool);
    env.go("/dashboard/reports/audit");
    ASSERT_TRUE(env.page<AuditLogsScreen>());
    const QList<ListTile*> rows = env.window->findChildren<ListTile*>(QStringLiteral("auditRow"));
    ASSERT_EQ(rows.size(), 2);
    // The title joins action and module with " - ", so record b's empty action leaves the
    // separator at the front.
    EXPECT_EQ(rows[0]->title(), " - fees");
    EXPECT_EQ(rows[1]->title(), "payment.collected - fees");
    EXPECT_EQ(rows[1]->subtitle(), "Receipt R-1\nUser: admin-1 (schoolAdmin)");
    // An empty action gives an empty badge, not a failure.
    const auto badgeOf = [](ListTile* row) { return qobject_cast<QLabel*>(row->leading())->text(); };
    EXPECT_EQ(badgeOf(rows[0]), "");
    EXPECT_EQ(badgeOf(rows[1]), "P");
    EXPECT_EQ(qobject_cast<QLabel*>(rows[0]->trailing())->text(), "2026-05-02 16:45");
}

struct ReportsAuditStateCase {
    const char* name;
    // No value means that nobody is signed in.
    std::optional<AppUser> user;
    const char* shown;
};

class AuditLogsState : public ::testing::TestWithParam<ReportsAuditStateCase> {};

TEST_P(AuditLogsState, ShowsItsMessage) {
    ReportsHarness env(GetParam().user);
    env.go("/dashboard/reports/audit");
    // Compares whole label texts, so the message must be a label of its own and not part of a
    // longer one.
    EXPECT_TRUE(reportsLabelTexts(*env.window).contains(QString::fromLatin1(GetParam().shown)))
        << GetParam().name << ": " << reportsLabelTexts(*env.window).join(" / ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, AuditLogsState,
                         ::testing::Values(ReportsAuditStateCase{"no records", reportsUser(), "No audit logs found."},
                                           ReportsAuditStateCase{"nobody", std::nullopt, "Not authenticated"}));

} // namespace
} // namespace morvik::testing
