/*
 * Builds the communications hub out of a fixed table of headed groups, each holding tiles with a
 * title, an icon name and a route. The constructor does all the work: it walks the table in order,
 * keeps the tiles whose route the signed-in user may open, and lays each group that still has
 * tiles out as a heading above a flowing row of cards. A tap on a card hands its route to the
 * router. The order on screen is therefore the order of the table, and a new tile needs only a new
 * table entry.
 */
#include "app/features/communication/presentation/screens/communication_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace morvik {

namespace {

// Holds plain pointers to string literals, which live as long as the program, so entries can be
// copied or pointed at freely.
struct CommunicationHubTile {
    const char* title;
    const char* icon;
    const char* route;
};

// The tiles sit in a vector because the groups differ in length: the first has nine, the second
// four.
struct CommunicationHubGroup {
    const char* heading;
    std::vector<CommunicationHubTile> tiles;
};

// The bundled icon font has one style per symbol, so "Campaigns" shows the megaphone of "Notice Board";
// it has no "edit_square", and "rate_review" is its pen on a square.
const CommunicationHubGroup communicationHubGroups[] = {
    {"Announcements & Notices",
     {{"Unified Inbox", "inbox", "/dashboard/communications/inbox"},
      {"Notice Board", "campaign", "/dashboard/communications/notices"},
      {"Circulars", "description", "/dashboard/communications/circulars"},
      {"Compose Message", "rate_review", "/dashboard/communications/compose"},
      {"Chats", "chat", "/dashboard/chat"},
      {"Notification Center", "notifications_active", "/dashboard/notifications"},
      {"Comm Search", "search", "/dashboard/communications/search"},
      {"Campaigns", "campaign", "/dashboard/communications/campaigns"},
      {"Comm Analytics", "insights", "/dashboard/communications/analytics"}}},
    {"Channels & Operations",
     {{"Gateway Settings", "settings_input_antenna", "/dashboard/communications/gateway"},
      {"Communication Logs", "receipt_long", "/dashboard/communications/logs"},
      {"Delivery Logs", "local_shipping", "/dashboard/communications/delivery"},
      {"Payments", "payments", "/dashboard/payments"}}},
};

} // namespace

// The route check runs once per tile, while the screen is being built.
CommunicationDashboardScreen::CommunicationDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    // A tile shows only to those the route gate lets into its page; a group without one shows nothing.
    for (const CommunicationHubGroup& group : communicationHubGroups) {
        // Pointers into the constant table, which outlives the screen, so no tile is copied.
        std::vector<const CommunicationHubTile*> shown;
        for (const CommunicationHubTile& tile : group.tiles)
            if (signedInUserMayOpen(container, QString::fromLatin1(tile.route))) shown.push_back(&tile);
        // Leaves before the heading is added, so a group with no open tile leaves neither a title
        // nor a gap.
        if (shown.empty()) continue;
        scaffold->column()->addWidget(sectionHeading(QString::fromUtf8(group.heading), 18));
        scaffold->column()->addSpacing(12);
        // Gives each group one widget of its own, so that its cards wrap together under their
        // heading.
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("communicationHubGroup"));
        auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const CommunicationHubTile* tile : shown) {
            // A copy that the tap handler captures by value, since this local is gone by the time
            // of a tap. The container is captured by reference and must outlive the card.
            const QString route = QString::fromLatin1(tile->route);
            flow->addWidget(
                new HubDashboardCard({.title = QString::fromUtf8(tile->title),
                                      .icon = QString::fromLatin1(tile->icon),
                                      .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
        }
        scaffold->column()->addWidget(holder);
        scaffold->column()->addSpacing(24);
    }
    // Takes up the spare height, which keeps the groups together at the top.
    scaffold->column()->addStretch();
}

} // namespace morvik
