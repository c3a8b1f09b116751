/*
 * Shows the platform console to a signed-in super administrator and a notice to anyone else,
 * switching whenever the signed-in user changes. render() decides between the two; for the console
 * it builds the page, then starts watching the analytics and passes every state of them to
 * renderFigures(). That method fills two slots of the page, one above the navigation chips for the
 * figures and one below for progress, errors or the invitation. The two slot pointers are set only
 * while the console is up, and figuresSlot_ doubles as the sign that it is.
 */
#include "app/features/tenant_console/presentation/saas_dashboard_screen.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/erp_async_error.h"
#include "app/core/presentation/erp_empty_state.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/features/tenant_console/presentation/saas_console_routes.h"
#include "app/features/tenant_console/presentation/saas_dashboard_view_model.h"
#include "app/features/tenant_console/presentation/saas_providers.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/session/session_providers.h"

#include <QtWidgets/QProgressBar>

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <vector>

namespace morvik {

namespace {

// One navigation chip of the console.
struct NavChip {
    QString icon;
    QString label;
    QString location;
};

std::vector<NavChip> navChips() {
    return {{QStringLiteral("apartment"), QStringLiteral("Tenants / Schools"), SaasConsolePaths::tenants},
            {QStringLiteral("account_tree"), QStringLiteral("Branches"), SaasConsolePaths::branches},
            {QStringLiteral("palette"), QStringLiteral("White Label"), SaasConsolePaths::branding},
            {QStringLiteral("public"), QStringLiteral("Custom Domains"), SaasConsolePaths::domains},
            {QStringLiteral("insights"), QStringLiteral("Usage Analytics"), SaasConsolePaths::usage}};
}

// Without a signed-in user the optional is empty and the answer is false, so a signed-out session
// gets the notice.
bool isSuperAdmin(const std::optional<AppUser>& user) {
    return user && user->role == UserRole::superAdmin;
}

} // namespace

SaasDashboardScreen::SaasDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container), body_(new ContentSlot(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(body_);
    // The user passed in is ignored because render() reads it from the container itself. That lets
    // the direct call below and later changes take the same path.
    scope_.watch(signedInUserProvider, [this](const std::optional<AppUser>&) { render(); });
    render();
}

ResponsiveTileGrid* SaasDashboardScreen::figureGrid() const {
    // The slot holds a progress bar while loading and a message after a failure. The cast gives
    // null for both, so a caller sees a grid only when there are figures.
    return figuresSlot_ ? qobject_cast<ResponsiveTileGrid*>(figuresSlot_->content()) : nullptr;
}

void SaasDashboardScreen::render() {
    if (!isSuperAdmin(scope_.container().read(signedInUserProvider))) {
        // The watch ends before the slot pointers are cleared, since renderFigures() uses both
        // without a null check. Clearing them also makes a later super administrator get a newly
        // built console.
        figures_.cancel();
        figuresSlot_ = stateSlot_ = nullptr;
        body_->setContent(centredMessage(QStringLiteral("SuperAdmin only — multi-tenant SaaS control plane")));
        return;
    }
    // The console is already up, as when the user record changes but the role does not. Going on
    // would rebuild the page and start a second watch for nothing.
    if (figuresSlot_) return;
    // buildConsole() sets the two slots that renderFigures() writes to, so it has to run before
    // the watch starts.
    body_->setContent(buildConsole());
    // Watched for as long as the console shows: the figures are counted afresh each time it opens.
    figures_ = scope_.container().watch(saasPlatformAnalyticsProvider,
                                        [this](const AsyncValue<Json>& figures) { renderFigures(figures); });
    // Paints the state the analytics have right now, so the slots are not left blank until the
    // next change.
    renderFigures(scope_.container().read(saasPlatformAnalyticsProvider));
}

QWidget* SaasDashboardScreen::buildConsole() {
    auto* scaffold = new ScreenScaffold;
    QVBoxLayout* column = scaffold->column();
    figuresSlot_ = new ContentSlot;
    column->addWidget(figuresSlot_);
    // The grid's shadow room is part of the gap.
    column->addSpacing(sectionGap - ResponsiveTileGrid::shadowRoom);

    column->addWidget(sectionHeading(QStringLiteral("SaaS Operations"), 18));
    column->addSpacing(12);
    column->addWidget(buildChips());
    column->addSpacing(sectionGap);

    stateSlot_ = new ContentSlot;
    column->addWidget(stateSlot_);
    column->addStretch();
    return scaffold;
}

QWidget* SaasDashboardScreen::buildChips() {
    auto* chips = new QWidget;
    chips->setObjectName(QStringLiteral("navChips"));
    auto* flow = new FlowLayout(chipSpacing, chips);
    const AppThemeData& theme = ActiveTheme::data();
    for (const NavChip& chip : navChips()) {
        auto* button = new QPushButton(chip.label);
        button->setProperty("buttonStyle", QStringLiteral("chip"));
        button->setIconSize(QSize(chipIconSize, chipIconSize));
        button->setIcon(MaterialIcons::icon(chip.icon, chipIconSize, theme.chip.label, theme.mutedText()));
        button->setCursor(Qt::PointingHandCursor);
        // The location is copied into the handler because navChips() returns a temporary list that
        // is gone after the loop, long before a click.
        connect(button, &QPushButton::clicked, this,
                [this, location = chip.location] { goToLocation(scope_.container(), location); });
        flow->addWidget(button);
    }
    return chips;
}

// Each of the three states sets both slots, so nothing from the previous state stays behind: a
// retry that succeeds, for example, replaces the message above the chips and also removes the
// error panel below them.
void SaasDashboardScreen::renderFigures(const AsyncValue<Json>& value) {
    ProviderContainer& container = scope_.container();
    value.when(
        [this] {
            figuresSlot_->setContent(thinProgressBar());
            stateSlot_->setContent(centredBusyIndicator());
        },
        [this, &container](const Failure& failure) {
            // The retry runs long after this method has returned. Its capture refers to the
            // container itself and not to the local name, so it stays valid for as long as the
            // container lives. The new outcome arrives through the figures_ watch.
            figuresSlot_->setContent(centredMessage(failureText(failure)));
            stateSlot_->setContent(
                new ErpAsyncError(failure, [&container] { container.invalidate(saasPlatformAnalyticsProvider); }));
        },
        [this, &container](const Json& json) {
            const PlatformFigures figures = platformFiguresFromJson(json);
            auto* grid = new ResponsiveTileGrid(platformFigureColumns, tileHeight, tileSpacing);
            // The large number counts active tenants, while the subtitle gives the total and the
            // suspended ones, so the two can differ.
            grid->addTile(new KpiCard({.title = QStringLiteral("Tenants (Schools)"),
                                       .value = QString::number(figures.activeTenants),
                                       .icon = QStringLiteral("apartment"),
                                       .subtitle = figures.tenantsSubtitle(),
                                       .highlighted = true,
                                       .entranceDelayMs = 0}));
            grid->addTile(new KpiCard({.title = QStringLiteral("Branches"),
                                       .value = QString::number(figures.totalBranches),
                                       .icon = QStringLiteral("account_tree"),
                                       .entranceDelayMs = 40}));
            grid->addTile(new KpiCard({.title = QStringLiteral("Storage"),
                                       .value = storageMegabytesText(figures.storageUsedMb),
                                       .icon = QStringLiteral("cloud"),
                                       .entranceDelayMs = 120}));
            figuresSlot_->setContent(grid);
            // Suspended schools count as live here. With 3 tenants in total and 2 deleted, one is
            // left and the lower slot is emptied; with 3 of 3 deleted, the invitation appears
            // although records exist.
            if (!figures.hasNoLiveTenants()) {
                stateSlot_->setContent(nullptr);
                return;
            }
            stateSlot_->setContent(
                new ErpEmptyState({.icon = QStringLiteral("school"),
                                   .title = QStringLiteral("No tenants yet"),
                                   .message = QStringLiteral("Create your first school tenant from Tenants / Schools."),
                                   .actionLabel = QStringLiteral("Open tenants"),
                                   .onAction = [&container] { goToLocation(container, SaasConsolePaths::tenants); }}));
        });
}

} // namespace morvik
