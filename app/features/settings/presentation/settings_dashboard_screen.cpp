/*
 * Lays out cards under two headings, each card leading to another page. The constructor gives
 * settingsTileRow() a list of titles, icons and routes; that function asks the route gate about
 * each route and makes cards for those the user may open. A tap sends the route to the router.
 */
#include "app/features/settings/presentation/settings_dashboard_screen.h"

#include "app/core/presentation/hub_dashboard_card.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/router/redirect_gate.h"
#include "app/core/state/provider_container.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Plain pointers to string literals, which live as long as the program, so a tile owns nothing.
// They are read as Latin-1.
struct SettingsTile {
    const char* title;
    const char* icon;
    const char* route;
};

// Returns the holder even when no tile passes the gate, so a heading may stand over an empty row.
QWidget* settingsTileRow(ProviderContainer& container, std::initializer_list<SettingsTile> tiles) {
    auto* holder = new QWidget;
    auto* flow = new FlowLayout(HubDashboardCard::spacing, holder);
    // A tile shows only to those the route gate lets into its page.
    for (const SettingsTile& tile : tiles) {
        // The card's onTap keeps a copy of this string, since the tile list is gone by the time of
        // a tap.
        const QString route = QString::fromLatin1(tile.route);
        // Asked once, while the row is built; a later change of rights does not alter cards
        // already made.
        if (!signedInUserMayOpen(container, route)) continue;
        flow->addWidget(
            new HubDashboardCard({.title = QString::fromLatin1(tile.title),
                                  .icon = QString::fromLatin1(tile.icon),
                                  .onTap = [&container, route] { container.read(appRouterProvider)->go(route); }}));
    }
    return holder;
}

} // namespace

SettingsDashboardScreen::SettingsDashboardScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("settingsDashboardScreen"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->addWidget(sectionHeading(QStringLiteral("System Settings"), 18));
    // The last three tiles lead to routes outside /dashboard/settings, so whether they show
    // depends on the gate's answer for the reports and communications pages.
    column->addWidget(
        settingsTileRow(container, {{"School Profile", "account_balance", "/dashboard/settings/profile"},
                                    {"App Settings", "settings", "/dashboard/settings/general"},
                                    {"Appearance", "palette", "/dashboard/settings/appearance"},
                                    {"Audit Logs", "security", "/dashboard/reports/audit"},
                                    {"Comm Gateways", "settings_input_antenna", "/dashboard/communications/gateway"},
                                    {"Comm Logs", "receipt_long", "/dashboard/communications/logs"}}));
    column->addSpacing(24);
    column->addWidget(sectionHeading(QStringLiteral("Data Management"), 18));
    column->addWidget(
        settingsTileRow(container, {{"Backup & Restore", "backup", "/dashboard/settings/backup-restore"}}));
    column->addStretch();
}

} // namespace morvik
