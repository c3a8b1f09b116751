/*
 * Builds the visitor desk's front page and its page of fixed report cards. The front page hands a
 * DeskDashboard its texts and routes once, then ties three count tiles to the three register
 * providers through countInto. Those ties go through the screen's ConsumerScope, while the reports
 * page watches nothing.
 */
#include "app/features/visitors/presentation/visitors_dashboard_screen.h"

#include "app/core/presentation/widgets/desk_dashboard.h"
#include "app/core/presentation/widgets/static_report_cards.h"
#include "app/features/visitors/presentation/visitors_providers.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The order of countTitles is matched by the tile numbers the constructor passes to countInto: 0
// is Total Visitors, 1 is Gate Passes Issued, 2 is Staff Exits. Moving a title means moving its
// number too.
DeskDashboardOptions visitorsDashboardOptions() {
    return {.actions = {{QStringLiteral("Visitor Register"), QStringLiteral("person_pin_circle"),
                         QStringLiteral("/dashboard/facilities/visitors/register")},
                        {QStringLiteral("Student Gate Pass"), QStringLiteral("school"),
                         QStringLiteral("/dashboard/facilities/visitors/gate-pass")},
                        {QStringLiteral("Staff Exit"), QStringLiteral("badge"),
                         QStringLiteral("/dashboard/facilities/visitors/staff-exit")},
                        {QStringLiteral("Reports"), QStringLiteral("analytics"),
                         QStringLiteral("/dashboard/facilities/visitors/reports")}},
            .overviewHeading = QStringLiteral("Daily Overview"),
            .countTitles = {QStringLiteral("Total Visitors"), QStringLiteral("Gate Passes Issued"),
                            QStringLiteral("Staff Exits")},
            .shortcutsHeading = QStringLiteral("Gate Integrations"),
            .shortcutLabels = {QStringLiteral("Visitor Photo & ID Proof Image"), QStringLiteral("QR Visitor Pass"),
                               QStringLiteral("Face Recognition Integration"), QStringLiteral("Visitor Badge Printing"),
                               QStringLiteral("SMS / WhatsApp Notification"), QStringLiteral("Security Mobile App")}};
}

// Shows the count of `provider`'s list, read afresh, in count tile `tile`, now and on every change.
template <class ListProvider>
void countInto(ProviderContainer& container, ConsumerScope& scope, DeskDashboard& dashboard, std::size_t tile,
               const ListProvider& provider) {
    container.invalidate(provider);
    // One generic lambda serves both the watch and the first read, whatever record type the list
    // holds. It keeps a reference to the dashboard, which therefore has to outlive the watch.
    auto show = [&dashboard, tile](const auto& list) { dashboard.setCount(tile, loadedCount(list)); };
    scope.watch(provider, show);
    // The direct call fills the tile at once, without waiting for a first change.
    show(container.read(provider));
}

} // namespace

VisitorsDashboardScreen::VisitorsDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), dashboard_(new DeskDashboard(container, visitorsDashboardOptions())) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The dashboard was made without a parent; the layout gives it to this screen, whose QWidget
    // destructor deletes it after the member scope_ is already gone.
    layout->addWidget(dashboard_);
    countInto(container, scope_, *dashboard_, 0, visitorsProvider);
    countInto(container, scope_, *dashboard_, 1, gatePassProvider);
    countInto(container, scope_, *dashboard_, 2, staffExitProvider);
}

// The container stays unnamed because the cards are fixed text and read no provider.
VisitorReportsScreen::VisitorReportsScreen(ProviderContainer&, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new StaticReportCards({
        {QStringLiteral("Daily Visitors"), QStringLiteral("Total visitors grouped by purpose")},
        {QStringLiteral("Visitor History"), QStringLiteral("Log of returning visitors")},
        {QStringLiteral("Student Exit Report"), QStringLiteral("Gate pass metrics by class")},
        {QStringLiteral("Staff Exit Report"), QStringLiteral("Department-wise exit analysis")},
        {QStringLiteral("Gate Pass Register"), QStringLiteral("Printable register for records")},
    }));
}

} // namespace morvik
