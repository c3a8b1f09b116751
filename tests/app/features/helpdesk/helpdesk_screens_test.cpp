/*
 * Drives the helpdesk dashboard and its three register screens through a FrontOfficeEnvironment,
 * which holds the stored documents, the current route and the last snack message. A test stores
 * documents, moves to a route with go() and then reads the counts, cards or texts of the page that
 * opened. Documents are stored before the page that should show them is entered, since the pages
 * are expected to read their register on entry. Each test builds its own environment, so nothing
 * stored in one reaches another.
 */
#include "app/core/presentation/registers/register_entry_dialog.h"
#include "app/features/helpdesk/presentation/helpdesk_dashboard_screen.h"
#include "app/features/helpdesk/presentation/helpdesk_register_screens.h"

#include "../visitors/front_office_screens_harness.h"

#include <gtest/gtest.h>

namespace morvik {
namespace {

using namespace morvik::testing;

// A null status leaves the field out of the document altogether, which is how a test gets a
// complaint that has to fall back to "Pending".
DocumentMap officeComplaint(const DocumentValue& status, const QString& priority = "High") {
    DocumentMap data{{"schoolId", "A"},
                     {"complaintNumber", "CMP-1780000000000"},
                     {"type", "Parent"},
                     {"category", "Transport"},
                     {"priority", priority},
                     {"submittedBy", "Mrs. Iyer"},
                     {"title", "Bus arriving late"},
                     {"description", "Bus #4 is late."},
                     {"createdDate", "2026-06-01T09:30:00.000"}};
    if (!status.isNull()) data.set("status", status);
    return data;
}

DocumentMap officeSuggestion(const QString& status) {
    return {{"schoolId", "A"},           {"title", "Add more books to library"},
            {"description", "Class 12"}, {"submittedBy", "Anu"},
            {"department", "Library"},   {"date", "2026-06-01T10:00:00.000"},
            {"status", status}};
}

// Has no status, so its card is expected to show "Pending".
DocumentMap officeRequest() {
    return {{"schoolId", "A"},           {"title", "Projector not working"},   {"category", "Electricity"},
            {"description", "Room 102"}, {"submittedBy", "Mr. Das (Teacher)"}, {"date", "2026-06-01T10:00:00.000"}};
}

struct CountCase {
    // Printed when a case fails. It contains spaces, which GoogleTest does not accept in test
    // names, so the suite builds its names from the index instead.
    const char* name;
    std::vector<DocumentMap> complaints;
    std::vector<DocumentMap> suggestions;
    bool requestsFail;
    // In the order of the dashboard's figures: complaints, suggestions, service requests.
    QStringList counts;
};

class HelpdeskCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(HelpdeskCounts, CountOpenComplaintsEverySuggestionAndZeroForAFailingRegister) {
    const CountCase& c = GetParam();
    FrontOfficeEnvironment env(frontOfficeAdmin);
    for (std::size_t i = 0; i < c.complaints.size(); ++i)
        env.store("helpdesk_complaints", QStringLiteral("c%1").arg(i), c.complaints[i]);
    for (std::size_t i = 0; i < c.suggestions.size(); ++i)
        env.store("helpdesk_suggestions", QStringLiteral("s%1").arg(i), c.suggestions[i]);
    DocumentMap request = officeRequest();
    // Without its title the only request cannot be read, so the register fails as a whole and its
    // count is expected to be "0" instead of "1".
    if (c.requestsFail) request.remove("title");
    env.store("helpdesk_service_requests", "r0", request);
    env.go("/dashboard/helpdesk");
    DeskDashboard& dashboard = *env.page<HelpdeskDashboardScreen>()->dashboard();
    EXPECT_EQ(QStringList({dashboard.countText(0), dashboard.countText(1), dashboard.countText(2)}), c.counts)
        << c.name;
}

// In the first case two of four complaints are open: the one in lower-case "resolved" and the one
// without a status. The second counts a closed suggestion along with the others, giving 3. In the
// third the failing requests show zero while the complaint beside them is still counted.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpdeskCounts,
    ::testing::Values(CountCase{"exact Resolved and Closed are not open",
                                {officeComplaint("Resolved"), officeComplaint("Closed"), officeComplaint("resolved"),
                                 officeComplaint(DocumentValue())},
                                {},
                                false,
                                {"2", "0", "1"}},
                      CountCase{"every suggestion counts",
                                {},
                                {officeSuggestion("Pending"), officeSuggestion("Reviewed"), officeSuggestion("Closed")},
                                false,
                                {"0", "3", "1"}},
                      CountCase{
                          "a failing register counts zero", {officeComplaint("Pending")}, {}, true, {"1", "0", "0"}}),
    [](const auto& info) { return std::string("case") + std::to_string(info.index); });

TEST(HelpdeskDashboardScreen, TilesAndShortcutsReachTheirRoutes) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    // Listed in the order of the tiles, as the index i picks both the tile and its route.
    const QStringList tileRoutes{"/dashboard/helpdesk/complaints", "/dashboard/helpdesk/suggestions",
                                 "/dashboard/helpdesk/service-requests", "/dashboard/helpdesk/reports"};
    for (int i = 0; i < tileRoutes.size(); ++i) {
        // The tap before has left the dashboard, so every round goes back and looks up the page
        // and its tiles afresh.
        env.go("/dashboard/helpdesk");
        tap(*env.page<HelpdeskDashboardScreen>()->dashboard()->actionTiles()[static_cast<std::size_t>(i)]);
        EXPECT_EQ(env.location(), tileRoutes[i]);
    }
    const struct {
        const char* label;
        const char* location;
    } shortcuts[] = {
        {"Email / SMS Notifications", "/dashboard/communications/compose"},
        {"WhatsApp Notifications", "/dashboard/communications/compose"},
        {"Ticket SLA Tracking", "/dashboard/facilities/transport/reports"},
        {"Escalation Rules", "/dashboard/helpdesk"}, // no page: stays and says so
        {"Attachment Upload", "/dashboard/helpdesk"},
        {"Voice Complaint", "/dashboard/helpdesk"},
        {"AI Auto Categorization", "/dashboard/ai"},
    };
    for (const auto& shortcut : shortcuts) {
        // Passing through the reports page makes the next go() a real change of route, even when
        // the last shortcut stayed on the dashboard.
        env.go("/dashboard/helpdesk/reports");
        env.go("/dashboard/helpdesk");
        QPushButton* button = nullptr;
        // Buttons are matched by their accessible name. If none fits, the pointer stays null and
        // the assertion below ends the test with the label that was missing.
        for (QPushButton* each : env.page<HelpdeskDashboardScreen>()->dashboard()->shortcutButtons())
            if (each->accessibleName() == shortcut.label) button = each;
        ASSERT_NE(button, nullptr) << shortcut.label;
        button->click();
        drainEvents();
        EXPECT_EQ(env.location(), shortcut.location) << shortcut.label;
        const QString label = QString::fromLatin1(shortcut.label);
        // Comparing the two conditions checks both directions: the message must appear for these
        // two shortcuts and must be absent for the rest. "Voice Complaint" also ends on the
        // dashboard, yet it must not show this message.
        EXPECT_EQ(env.snackMessage() == QStringLiteral("Not available in this program"),
                  label == "Escalation Rules" || label == "Attachment Upload")
            << shortcut.label;
    }
}

TEST(ComplaintRegisterScreen, ShowsThePriorityLetterItsViewChangesNothingAndAddOpensTheForm) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    env.store("helpdesk_complaints", "c1", officeComplaint("Pending"));
    // Lacks a status and has an empty priority. Its card text must still equal that of the first
    // complaint, so the two differ in the priority letter alone.
    env.store("helpdesk_complaints", "c2", officeComplaint(DocumentValue(), ""));
    env.go("/dashboard/helpdesk/complaints");
    RegisterListScreen& list = *env.page<ComplaintRegisterScreen>()->list();
    EXPECT_EQ(
        shownCards(list),
        QStringList({"[CMP-1780000000000] Bus arriving late / By: Mrs. Iyer | Type: Transport | Status: Pending",
                     "[CMP-1780000000000] Bus arriving late / By: Mrs. Iyer | Type: Transport | Status: Pending"}));
    // The letter is the first of the priority, so "High" gives "H".
    EXPECT_EQ(cardData(list, 0, recordCardLetterRole), "H");
    EXPECT_EQ(cardData(list, 1, recordCardLetterRole), "") << "an empty priority, no letter";
    EXPECT_EQ(trailingButtonLabel(list, 0), "View/Update");

    // The button is labelled "View/Update", but it just reports that the action is not available.
    clickTrailing(list, 0);
    EXPECT_EQ(env.snackMessage(), "This action is not available yet; nothing was changed.");
    list.addButton()->click();
    drainEvents();
    // The form is searched for below the register page and must exist before it can be read or
    // closed.
    auto* form = env.page<ComplaintRegisterScreen>()->findChild<RegisterEntryDialog*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "Log Complaint");
    // Cancelling the form must not save anything, so the ids stored afterwards are still the two
    // from the start.
    form->reject();
    drainEvents();
    EXPECT_EQ(env.storedIds("helpdesk_complaints"), QStringList({"c1", "c2"}));
}

TEST(HelpdeskRegisterScreens, ShowTheirCardsEmptyTextsAndFailures) {
    FrontOfficeEnvironment env(frontOfficeAdmin);
    // The empty texts are checked first, while nothing has been stored in any of the three
    // registers.
    env.go("/dashboard/helpdesk/service-requests");
    EXPECT_EQ(shownListText(*env.page<ServiceRequestsScreen>()->list()), "No service requests.");
    env.go("/dashboard/helpdesk/suggestions");
    EXPECT_EQ(shownListText(*env.page<SuggestionBoxScreen>()->list()), "No suggestions yet.");
    env.go("/dashboard/helpdesk/complaints");
    EXPECT_EQ(shownListText(*env.page<ComplaintRegisterScreen>()->list()), "No complaints logged.");

    env.store("helpdesk_service_requests", "r1", officeRequest());
    env.store("helpdesk_suggestions", "s1", officeSuggestion("Pending"));
    // The page was opened before while its register was empty; entering it again must show the
    // request stored since.
    env.go("/dashboard/helpdesk/service-requests");
    RegisterListScreen& requests = *env.page<ServiceRequestsScreen>()->list();
    EXPECT_EQ(shownCards(requests),
              QStringList({"Projector not working / Category: Electricity | By: Mr. Das (Teacher) | Status: Pending"}));
    EXPECT_EQ(trailingButtonLabel(requests, 0), "Update Status");
    env.go("/dashboard/helpdesk/suggestions");
    RegisterListScreen& suggestions = *env.page<SuggestionBoxScreen>()->list();
    EXPECT_EQ(shownCards(suggestions),
              QStringList({"Add more books to library / By: Anu | Dept: Library | Status: Pending"}));
    EXPECT_EQ(trailingButtonLabel(suggestions, 0), "Review");
    // As on the complaints page, the button changes nothing and says so.
    clickTrailing(suggestions, 0);
    EXPECT_EQ(env.snackMessage(), "This action is not available yet; nothing was changed.");

    DocumentMap broken = officeSuggestion("Pending");
    // One suggestion without a department is enough to replace the whole list with the error,
    // although s1 can still be read.
    broken.remove("department");
    env.store("helpdesk_suggestions", "s2", broken);
    // The suggestions page is still open from the steps above, so the test leaves it and comes
    // back to have the register read again with the broken document in it.
    env.go("/dashboard/helpdesk");
    env.go("/dashboard/helpdesk/suggestions");
    EXPECT_EQ(shownListText(*env.page<SuggestionBoxScreen>()->list()), "Error: \"department\" is not a text");
}

} // namespace
} // namespace morvik
