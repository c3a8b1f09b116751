/*
 * Checks how a feature label becomes a page of the app and what happens with it then. The tables
 * feed labels to resolveRoute(), which tries whole phrases first, then an ordered list of keyword
 * rules, and gives an empty string when nothing matches. The two tests at the end run go() and
 * push() against a real AppRouter, with the router handed over directly or found through a
 * ProviderContainer. The container form also takes the screen that was pressed, and a label
 * without a page leaves a snack bar there.
 */
#include "app/core/navigation/feature_navigation.h"

#include "app/core/presentation/snack_bar.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtWidgets/QWidget>

#include <gtest/gtest.h>

#include <ostream>

namespace morvik {
namespace {

// One row of the tables: the label as a user would see it, in UTF-8, and the full route expected,
// query string included. An empty route means that no phrase and no rule may match.
struct LabelCase {
    // GoogleTest finds this by argument-dependent lookup and uses it to name the row in its
    // output. The quotes keep blank labels apart: "" and "   " would otherwise look the same.
    const char* label;
    const char* route;
    friend void PrintTo(const LabelCase& c, std::ostream* out) { *out << '"' << c.label << '"'; }
};

// Shared by the three tables below, so a row may move between them without any change to the
// check; the table's name tells which stage of the lookup is meant to answer.
class FeatureLabelResolution : public ::testing::TestWithParam<LabelCase> {};

TEST_P(FeatureLabelResolution, GivesThePhraseThenTheFirstMatchingRuleThenNothing) {
    // Compares the text of two strings, not pointers, because the left side is a std::string. The
    // match is exact, so a changed order of the query parameters fails the row too.
    EXPECT_EQ(FeatureNavigation::resolveRoute(QString::fromUtf8(GetParam().label)).toStdString(), GetParam().route);
}

// Labels that are matched as a whole before any keyword rule is tried. Case and surrounding white
// space do not count: "\tBARCODE\n" and "  QR Attendance  " both resolve. Several rows would end
// elsewhere by keywords alone. "Email Certificate" goes to the email composer, while "Bonafide
// Certificate" below reaches the certificates page by its keyword. "SMS Alerts" carries
// category=attendance, while "Bulk SMS" below gets the channel and nothing more.
INSTANTIATE_TEST_SUITE_P(
    Phrases, FeatureLabelResolution,
    ::testing::Values(
        LabelCase{"  QR Attendance  ", "/dashboard/attendance/qr"},
        LabelCase{"Face Recognition", "/dashboard/attendance/face"},
        LabelCase{"Fingerprint Attendance", "/dashboard/attendance/biometric"},
        LabelCase{"RFID Attendance", "/dashboard/attendance/rfid"},
        LabelCase{"Biometric Machine Sync", "/dashboard/attendance/biometric"},
        LabelCase{"GPS Attendance", "/dashboard/attendance/gps"},
        LabelCase{"Auto Attendance Reports PDF", "/dashboard/attendance/reports"},
        LabelCase{"Live GPS Tracking", "/dashboard/facilities/transport/reports"},
        LabelCase{"WhatsApp Attendance Alerts",
                  "/dashboard/communications/compose?channel=whatsapp&category=attendance"},
        LabelCase{"SMS Alerts", "/dashboard/communications/compose?channel=sms&category=attendance"},
        LabelCase{"Parent Instant Notifications", "/dashboard/communications/compose?channel=fcm&category=attendance"},
        LabelCase{"Payment Gateway Integration", "/dashboard/payments/settings"},
        LabelCase{"Automated Fee Reminders", "/dashboard/communications/compose?channel=whatsapp&category=feeReminder"},
        LabelCase{"HR Management", "/dashboard/hr"},
        LabelCase{"Advanced Timetable & Sync", "/dashboard/calendar"}, // a page that exists
        LabelCase{"AI Search", "/dashboard/ai/search"}, LabelCase{"AI Analytics", "/dashboard/ai/analytics"},
        LabelCase{"AI Reports", "/dashboard/ai/reports"}, LabelCase{"AI Content Generator", "/dashboard/ai/generator"},
        LabelCase{"AI Chat / School GPT", "/dashboard/ai/school-gpt"},
        LabelCase{"Zerevo ZAZ", "/dashboard/ai/school-gpt"}, LabelCase{"AI Assistant", "/dashboard/ai"},
        LabelCase{"Transport AI", "/dashboard/facilities/transport"}, LabelCase{"Finance AI", "/dashboard/financials"},
        LabelCase{"Communication AI", "/dashboard/communications"}, LabelCase{"Advanced Reports", "/dashboard/reports"},
        LabelCase{"Barcode Scanner", "/dashboard/inventory/items"},
        LabelCase{"QR Scanner", "/dashboard/inventory/items"}, LabelCase{"\tBARCODE\n", "/dashboard/inventory/items"},
        LabelCase{"PDF Export", "/dashboard/reports"},
        LabelCase{"Email Certificate", "/dashboard/communications/compose?channel=email"}));

// Labels that are no phrase, so the first keyword rule that fits decides; the rule numbers in the
// remarks give the order in which the rules are tried. Moving a rule can redirect labels without
// an error. "Report Card Builder" must meet the examination rule before the one that sends
// "Monthly Report" to the reports page. Keywords are found inside words as well: "Complaint Box"
// contains "ai" just as "Email Alerts" does, and reaches the helpdesk because that rule comes
// before the AI rule. A new short keyword therefore needs a check against the whole table.
INSTANTIATE_TEST_SUITE_P(
    KeywordRules, FeatureLabelResolution,
    ::testing::Values(
        LabelCase{"QR Code Scanner", "/dashboard/attendance/qr"}, // rule 1, not the "qr scanner" phrase
        LabelCase{"Face Match", "/dashboard/attendance/face"}, LabelCase{"RFID Gate", "/dashboard/attendance/rfid"},
        LabelCase{"Biometric Devices", "/dashboard/attendance/biometric"},
        LabelCase{"Fingerprint Scan", "/dashboard/attendance/biometric"},
        LabelCase{"GPS Attendance Report", "/dashboard/attendance/gps"},      // rule 5 before rule 7
        LabelCase{"GPS Map", "/dashboard/facilities/transport/reports"},      // rule 5 needs "attendance"
        LabelCase{"Bus Tracking", "/dashboard/facilities/transport/reports"}, // rule 6 before rule 18
        LabelCase{"Vehicle Status", "/dashboard/facilities/transport/reports"},
        LabelCase{"Attendance Report", "/dashboard/attendance/reports"},
        LabelCase{"WhatsApp Broadcast", "/dashboard/communications/compose?channel=whatsapp"},
        LabelCase{"Bulk SMS", "/dashboard/communications/compose?channel=sms"},
        LabelCase{"Notification Settings", "/dashboard/communications/compose?channel=fcm"},
        LabelCase{"FCM Topics", "/dashboard/communications/compose?channel=fcm"},
        LabelCase{"Push Alerts", "/dashboard/communications/compose?channel=fcm"},
        LabelCase{"Payment Links", "/dashboard/payments/settings"},
        LabelCase{"Razorpay", "/dashboard/payments/settings"},
        LabelCase{"Stripe Checkout", "/dashboard/payments/settings"},
        LabelCase{"UPI Collect", "/dashboard/payments/settings"},
        LabelCase{"Gateway Logs", "/dashboard/payments/settings"}, LabelCase{"Fee Defaulters", "/dashboard/financials"},
        LabelCase{"Reminder Queue", "/dashboard/financials"},
        LabelCase{"Homework Tracker", "/dashboard/academics/homework"},
        LabelCase{"Plagiarism Check", "/dashboard/academics/homework"},
        LabelCase{"Assignment Planner", "/dashboard/academics/homework"},
        LabelCase{"Exam Timetable", "/dashboard/academics/examination"}, // rule 14 before rule 15
        LabelCase{"Marksheet", "/dashboard/academics/examination"},
        LabelCase{"Results", "/dashboard/academics/examination"},
        LabelCase{"Report Card Builder", "/dashboard/academics/examination"},
        LabelCase{"Class Timetable", "/dashboard/calendar"}, LabelCase{"Calendar", "/dashboard/calendar"},
        LabelCase{"Period Planner", "/dashboard/calendar"}, LabelCase{"Library", "/dashboard/library"},
        LabelCase{"Book Catalogue", "/dashboard/library"}, LabelCase{"Inventory", "/dashboard/inventory"},
        LabelCase{"Stock Audit", "/dashboard/inventory"}, // rule 17 before rule 28
        LabelCase{"Warehouse", "/dashboard/inventory"}, LabelCase{"Vendor List", "/dashboard/inventory"},
        LabelCase{"Transport", "/dashboard/facilities/transport"},
        LabelCase{"Bus Pass", "/dashboard/facilities/transport"},
        LabelCase{"Route Planner", "/dashboard/facilities/transport"},
        LabelCase{"Driver Roster", "/dashboard/facilities/transport"},
        LabelCase{"Visitor Log", "/dashboard/facilities/visitors"},
        LabelCase{"Gate Pass", "/dashboard/facilities/visitors"},
        LabelCase{"Gatepass Desk", "/dashboard/facilities/visitors"}, LabelCase{"Helpdesk", "/dashboard/helpdesk"},
        LabelCase{"Complaint Box", "/dashboard/helpdesk"}, LabelCase{"Ticket Queue", "/dashboard/helpdesk"},
        LabelCase{"Suggestion Box", "/dashboard/helpdesk"},
        LabelCase{"Bonafide Certificate", "/dashboard/certificates"},
        LabelCase{"ID Card Printing", "/dashboard/id-cards"}, LabelCase{"ID-Card", "/dashboard/id-cards"},
        LabelCase{"IDCard Studio", "/dashboard/id-cards"}, LabelCase{"Admission Enquiry", "/dashboard/admissions"},
        LabelCase{"HR", "/dashboard/hr"}, LabelCase{"Payroll Run", "/dashboard/hr"},
        LabelCase{"Leave Requests", "/dashboard/hr"}, LabelCase{"Employee Directory", "/dashboard/hr"},
        LabelCase{"Salary Slips", "/dashboard/hr/payroll"},
        LabelCase{"Email Alerts", "/dashboard/ai"}, // "email" contains "ai"
        LabelCase{"GPT Writer", "/dashboard/ai"}, LabelCase{"NL Search", "/dashboard/ai"},
        LabelCase{"Quiz Generator", "/dashboard/ai"}, LabelCase{"Group Chat", "/dashboard/chat"},
        LabelCase{"Message Center", "/dashboard/chat"}, LabelCase{"Monthly Report", "/dashboard/reports"},
        LabelCase{"Usage Analytics", "/dashboard/reports"}, LabelCase{"Audit Log", "/dashboard/reports"},
        LabelCase{"Document Vault", "/dashboard/documents"}, LabelCase{"Support Desk", "/dashboard/support"},
        LabelCase{"FAQ", "/dashboard/support"}, LabelCase{"SaaS", "/dashboard/saas"},
        LabelCase{"Tenant Console", "/dashboard/saas"}, LabelCase{"Settings", "/dashboard/settings"},
        LabelCase{"Appearance", "/dashboard/settings"}, LabelCase{"Backup Now", "/dashboard/settings"}));

// Labels that must stay without a page. Blank input gives an empty route and not a default page.
// "Export to PDF" fails although "PDF Export" is a known phrase, since a phrase has to match in
// its own word order and "pdf" or "export" alone is no keyword. The notice test below relies on
// both export rows: giving either label a route would break that test as well.
INSTANTIATE_TEST_SUITE_P(Fallback, FeatureLabelResolution,
                         ::testing::Values(LabelCase{"", ""}, LabelCase{"   ", ""}, LabelCase{"Dashboard Home", ""},
                                           LabelCase{"Export to PDF", ""}, LabelCase{"Export to Excel", ""},
                                           LabelCase{"Student Photo", ""}));

TEST(FeatureNavigation, GoReplacesTheLocationAndPushStacksIt) {
    // No routes and no redirect are given, only a starting location. That is enough here, because
    // the checks read the router's stack and matched location. The stack starts with one entry,
    // the library.
    auto router =
        std::make_shared<AppRouter>(std::vector<Route>{}, AppRouter::Redirect{}, QStringLiteral("/dashboard/library"));
    // Puts the tracking page on top of the library, so the stack grows from 1 to 2. The result
    // true says that the label had a page.
    EXPECT_TRUE(FeatureNavigation::push(*router, QStringLiteral("Bus Tracking")));
    ASSERT_EQ(router->stack().size(), 2u);
    EXPECT_EQ(router->current().state.matchedLocation, QStringLiteral("/dashboard/facilities/transport/reports"));

    // Puts the same router behind appRouterProvider, so the container form below continues from
    // the two entries left by the push above.
    ProviderContainer container({appRouterProvider.overrideWithValue(router)});
    QWidget screen;
    // Starting from two entries shows that go() drops the whole stack: one entry is left, not a
    // replaced top over the library.
    FeatureNavigation::go(container, QStringLiteral("SMS Alerts"), screen);
    ASSERT_EQ(router->stack().size(), 1u);
    const RouteState& state = router->current().state;
    // The label resolves to "/dashboard/communications/compose?channel=sms&category=attendance".
    // The router splits this at the question mark: the matched location keeps the path, and the
    // two parameters are read by name.
    EXPECT_EQ(state.matchedLocation, QStringLiteral("/dashboard/communications/compose"));
    EXPECT_EQ(state.queryParameter(QStringLiteral("channel")), QStringLiteral("sms"));
    EXPECT_EQ(state.queryParameter(QStringLiteral("category")), QStringLiteral("attendance"));

    // Stacks on the entry that go() left, so 1 becomes 2 again.
    FeatureNavigation::push(container, QStringLiteral("Zerevo ZAZ"), screen);
    EXPECT_EQ(router->stack().size(), 2u);
    // The same screen was passed to both calls, so one look covers go() and push().
    EXPECT_EQ(SnackBar::of(screen), nullptr) << "a label with a page shows no notice";
}

// A label without a page leaves the location and the stack as they were and says so on the screen pressed.
TEST(FeatureNavigation, ALabelWithoutAPageSaysSoWhereItWasPressed) {
    auto router =
        std::make_shared<AppRouter>(std::vector<Route>{}, AppRouter::Redirect{}, QStringLiteral("/dashboard/library"));
    // The direct form has no screen to show a notice on, so it reports a label without a page
    // through its result and leaves the reaction to the caller.
    EXPECT_FALSE(FeatureNavigation::go(*router, QStringLiteral("nothing known")));
    EXPECT_FALSE(FeatureNavigation::push(*router, QStringLiteral("nothing known")));
    EXPECT_EQ(router->stack().size(), 1u);
    EXPECT_EQ(router->current().state.matchedLocation, QStringLiteral("/dashboard/library"));

    ProviderContainer container({appRouterProvider.overrideWithValue(router)});
    // Runs go() on the first turn and push() on the second, since both must give the notice.
    for (const bool stacked : {false, true}) {
        // A new screen for each turn, so that the snack bar from go() cannot make the check of
        // push() pass.
        QWidget screen;
        if (stacked)
            FeatureNavigation::push(container, QStringLiteral("Export to PDF"), screen);
        else
            FeatureNavigation::go(container, QStringLiteral("Export to Excel"), screen);
        // Stops here on null, because the next line reads the message through the pointer. The
        // streamed flag tells which of the two calls failed.
        ASSERT_NE(SnackBar::of(screen), nullptr) << stacked;
        EXPECT_EQ(SnackBar::of(screen)->message(), QStringLiteral("Not available in this program"));
        EXPECT_EQ(router->stack().size(), 1u);
        EXPECT_EQ(router->current().state.matchedLocation, QStringLiteral("/dashboard/library"));
    }
}

} // namespace
} // namespace morvik
