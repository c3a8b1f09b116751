/*
 * Builds the helpdesk's landing page and its reports page. The landing page gives a DeskDashboard
 * its fixed tiles, count titles and shortcut labels, then fills in the counts from the three
 * register providers. On construction it invalidates the providers, watches them and lastly reads
 * them once, with the watch and the read of a register sharing one lambda. The reports page shows
 * fixed text and reads no register.
 */
#include "app/features/helpdesk/presentation/helpdesk_dashboard_screen.h"

#include "app/core/presentation/widgets/desk_dashboard.h"
#include "app/core/presentation/widgets/static_report_cards.h"
#include "app/features/helpdesk/presentation/helpdesk_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The order of countTitles matters: the screen's constructor sets the counts by position, 0 for
// open complaints, 1 for suggestions and 2 for service requests. Moving a title means changing the
// matching setCount call.
DeskDashboardOptions helpdeskDashboardOptions() {
    return {.actions = {{QStringLiteral("Complaint Register"), QStringLiteral("report_problem"),
                         QStringLiteral("/dashboard/helpdesk/complaints")},
                        {QStringLiteral("Suggestion Box"), QStringLiteral("lightbulb"),
                         QStringLiteral("/dashboard/helpdesk/suggestions")},
                        {QStringLiteral("Service Requests"), QStringLiteral("build"),
                         QStringLiteral("/dashboard/helpdesk/service-requests")},
                        {QStringLiteral("Reports & Analytics"), QStringLiteral("analytics"),
                         QStringLiteral("/dashboard/helpdesk/reports")}},
            .overviewHeading = QStringLiteral("Support Overview"),
            .countTitles = {QStringLiteral("Open Complaints"), QStringLiteral("New Suggestions"),
                            QStringLiteral("Service Requests")},
            .shortcutsHeading = QStringLiteral("Helpdesk Integrations"),
            .shortcutLabels = {QStringLiteral("Email / SMS Notifications"), QStringLiteral("WhatsApp Notifications"),
                               QStringLiteral("Ticket SLA Tracking"), QStringLiteral("Escalation Rules"),
                               QStringLiteral("Attachment Upload"), QStringLiteral("Voice Complaint"),
                               QStringLiteral("AI Auto Categorization")}};
}

} // namespace

HelpdeskDashboardScreen::HelpdeskDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), dashboard_(new DeskDashboard(container, helpdeskDashboardOptions())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dashboard was created without a parent; adding it to this widget's layout makes the
    // screen its parent and so its owner.
    layout->addWidget(dashboard_);
    auto showOpen = [this](const AsyncValue<std::vector<Complaint>>& list) {
        // A list that is still loading or has failed shows 0, even if it carries an earlier value.
        // Once loaded, the closed ones are left out: five complaints with one "Resolved" and one
        // "Closed" give 3.
        const bool loaded = !list.isLoading() && !list.hasError() && list.hasValue();
        dashboard_->setCount(0, loaded ? openComplaintCount(list.value()) : 0);
    };
    auto showSuggestions = [this](const AsyncValue<std::vector<Suggestion>>& list) {
        dashboard_->setCount(1, loadedCount(list));
    };
    auto showRequests = [this](const AsyncValue<std::vector<ServiceRequest>>& list) {
        dashboard_->setCount(2, loadedCount(list));
    };
    // Each opening reads the registers afresh.
    container.invalidate(complaintsProvider);
    container.invalidate(suggestionsProvider);
    container.invalidate(serviceRequestsProvider);
    // Watching starts after the invalidation, so these callbacks are for the fresh reading.
    scope_.watch(complaintsProvider, showOpen);
    scope_.watch(suggestionsProvider, showSuggestions);
    scope_.watch(serviceRequestsProvider, showRequests);
    // Puts the present state on the page straight away, without waiting for a provider to change.
    showOpen(container.read(complaintsProvider));
    showSuggestions(container.read(suggestionsProvider));
    showRequests(container.read(serviceRequestsProvider));
}

// The container is left unnamed because nothing here reads a provider; it keeps the constructor's
// form the same as the dashboard screen's.
HelpdeskReportsScreen::HelpdeskReportsScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StaticReportCards({
        {QStringLiteral("Complaint Summary"), QStringLiteral("Overview of all complaints by type")},
        {QStringLiteral("Pending Complaints"), QStringLiteral("List of unresolved complaints")},
        {QStringLiteral("Resolved Complaints"), QStringLiteral("Resolution history and SLA")},
        {QStringLiteral("Department Wise"), QStringLiteral("Complaints grouped by department")},
        {QStringLiteral("Monthly Report"), QStringLiteral("Month-over-month trend analysis")},
    }));
}

} // namespace morvik
