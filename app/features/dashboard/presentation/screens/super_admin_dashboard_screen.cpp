/*
 * Builds the platform operator's home page and keeps its three data sections and its status pill
 * up to date. The header and shortcuts are built once, while figures, schools and activity each
 * have a slot whose content is replaced whenever their provider changes. The pill draws on two
 * sources, the connectivity stream and the queue of pending sync items, and either of them
 * triggers a new decision on whether it shows. The constructor creates the widgets first, then
 * subscribes, then renders everything once, because the render methods use the widgets without
 * checking them.
 */
#include "app/features/dashboard/presentation/screens/super_admin_dashboard_screen.h"

#include "app/core/offline/connectivity/hybrid_connectivity_service.h"
#include "app/core/offline/hybrid_offline_bootstrap.h"
#include "app/core/offline/offline_stack_providers.h"
#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/section_header.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"
#include "app/features/dashboard/presentation/screens/dashboard_sections.h"
#include "app/features/dashboard/presentation/widgets/activity_feed.h"
#include "app/features/dashboard/presentation/widgets/dashboard_cards.h"
#include "app/features/dashboard/presentation/widgets/dashboard_format.h"
#include "app/features/offline/presentation/offline_sync_providers.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace morvik {

namespace {

const QColor superAdminViolet(0x7c, 0x4d, 0xff);
const QColor superAdminAmber(0xff, 0xb3, 0x00);

// Makes a label with the font and colour the active theme has at the time of the call. The palette
// is copied from the label and only its text colour replaced, so the other colour roles stay as
// they were. The name becomes the object name by which the label can be found.
QLabel* superAdminText(const QString& text, TextRole role, bool muted, const char* name, bool bold = false) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = ActiveTheme::data().font(role);
    if (bold) font.setWeight(QFont::Bold);
    label->setFont(font);
    QPalette colors = label->palette();
    colors.setColor(QPalette::WindowText, muted ? ActiveTheme::data().mutedText() : ActiveTheme::data().textColor);
    label->setPalette(colors);
    return label;
}

} // namespace

// There is no three-column step: 1100 gives 4, 1099 gives 2 and 699 gives 1. The grid receives
// this function itself and not a number, so the count can follow the width.
int superAdminFigureColumns(double width) {
    if (width >= 1100) return 4;
    if (width >= 700) return 2;
    return 1;
}

// School cards go through three columns at most: 900 gives 3, 899 gives 2 and 599 gives 1.
int superAdminSchoolColumns(double width) {
    if (width >= 900) return 3;
    if (width >= 600) return 2;
    return 1;
}

// buildHeader has to run before the pill can be rendered, since it is what sets pill_; until then
// the pointer is null.
SuperAdminDashboardScreen::SuperAdminDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    setObjectName(QStringLiteral("superAdminDashboard"));
    QVBoxLayout* column = dashboardPageColumn(*this, maxWidth);
    column->addWidget(buildHeader());
    column->addWidget(buildShortcuts());
    figures_ = new ContentSlot;
    figures_->setObjectName(QStringLiteral("platformFigures"));
    column->addWidget(figures_);
    column->addWidget(new SectionHeader(
        {.title = QStringLiteral("Schools Overview"),
         .subtitle = QStringLiteral("All schools registered on the platform"),
         .actionLabel = QStringLiteral("+ Add School"),
         .onAction = [this] { showSnackBar(*this, QStringLiteral("Add School coming in a future release.")); }}));
    schools_ = new ContentSlot;
    schools_->setObjectName(QStringLiteral("platformSchools"));
    column->addWidget(schools_);
    column->addWidget(new SectionHeader(
        {.title = QStringLiteral("Recent Activity"), .subtitle = QStringLiteral("Latest platform events")}));
    activity_ = new ContentSlot;
    activity_->setObjectName(QStringLiteral("platformActivity"));
    column->addWidget(activity_);

    // Each callback drops the value it is given and lets the render method read the provider
    // again, so updates and the first display share one path. A change to the sync queue touches
    // only the pill.
    scope_.watch(platformStatsProvider, [this](const auto&) { renderFigures(); });
    scope_.watch(schoolsOverviewProvider, [this](const auto&) { renderSchools(); });
    scope_.watch(platformActivityProvider, [this](const auto&) { renderActivity(); });
    scope_.watch(pendingSyncItemsProvider, [this](const auto&) { renderPill(); });
    // The offline stack may be absent or not ready yet. In that case onlineNow_ keeps its initial
    // true, and the pill depends on the sync queue alone.
    const std::shared_ptr<HybridOfflineBootstrap> stack = scope_.container().read(hybridOfflineBootstrapProvider);
    if (stack && stack->isReady()) {
        HybridConnectivityService& connectivity = stack->connectivity();
        // The present state is taken before listening, so the first renderPill below is right even
        // if the stream reports nothing until the next change.
        onlineNow_ = connectivity.online();
        // The subscription is kept in a member so that it lasts beyond the constructor. The
        // listener stores the new state before rendering, because renderPill reads onlineNow_ and
        // takes no argument.
        online_ = connectivity.onlineStream().listen([this](const bool& online) {
            onlineNow_ = online;
            renderPill();
        });
    }
    // First display of all sections. It comes after the connectivity state has been read, so the
    // pill is not judged on the default value when the stack is ready.
    renderFigures();
    renderSchools();
    renderActivity();
    renderPill();
}

// Creates the greeting, the date and the pill, and stores the greeting and the pill in members for
// later use. It runs once, so the texts belong to the time at which the screen was opened.
QWidget* SuperAdminDashboardScreen::buildHeader() {
    // A single clock reading serves both the greeting and the date, so the two cannot fall on
    // different sides of midnight.
    const QDateTime now = scope_.container().read(clockProvider)->now();
    auto* header = new QWidget;
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    greeting_ = superAdminText(dashboardGreeting(now.time()) + QStringLiteral(", Super Admin \U0001F44B"),
                               TextRole::headlineSmall, false, "welcomeTitle", true);
    greeting_->setWordWrap(true);
    texts->addWidget(greeting_);
    texts->addWidget(superAdminText(dashboardDateText(now.date()), TextRole::bodyMedium, true, "welcomeDate"));
    // The stretch of 1 gives the texts all the spare width, so a long greeting wraps while the
    // pill keeps its natural size at the right.
    row->addLayout(texts, 1);
    // The pill is built complete with its fixed text; afterwards renderPill only shows or hides
    // it.
    pill_ = new QWidget;
    pill_->setObjectName(QStringLiteral("systemsPill"));
    auto* pillRow = new QHBoxLayout(pill_);
    pillRow->setContentsMargins(12, 6, 14, 6);
    pillRow->setSpacing(8);
    auto* dot = new QLabel;
    // A square of 8 pixels with a corner radius of 4 comes out as a round dot.
    dot->setFixedSize(8, 8);
    dot->setStyleSheet(QStringLiteral("background: #2e7d32; border-radius: 4px;"));
    pillRow->addWidget(dot);
    pillRow->addWidget(
        superAdminText(QStringLiteral("All systems operational"), TextRole::labelMedium, false, "pillText"));
    // A bare QWidget is told here to paint the background from its style sheet. The selector below
    // names the pill by its object name, so its border and background do not spread to the labels
    // inside it.
    pill_->setAttribute(Qt::WA_StyledBackground);
    pill_->setStyleSheet(
        QStringLiteral("QWidget#systemsPill { background: %1; border: 1px solid %2; border-radius: 15px; }")
            .arg(ActiveTheme::data().colors.surface.name(), ActiveTheme::data().colors.outlineVariant.name()));
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    return header;
}

QWidget* SuperAdminDashboardScreen::buildShortcuts() {
    struct Shortcut {
        const char* label;
        const char* icon;
        const char* route;
    };
    // The table holds nothing but string literals, so it can be static, unlike one that takes
    // colours from the active theme.
    static const Shortcut shortcuts[] = {
        {"Payment Platform", "payments", "/dashboard/payments"},
        {"Comm Gateways", "settings_input_antenna", "/dashboard/communications/gateway"},
        {"Enterprise AI", "smart_toy", "/dashboard/ai"},
        {"AI Management", "psychology", "/dashboard/ai/settings"},
        {"Appearance", "palette", "/dashboard/settings/appearance"},
        {"HR · Payroll · CRM", "people", "/dashboard/hr"},
        {"Multi-Tenant SaaS", "hub", "/dashboard/saas"},
    };
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("shortcuts"));
    auto* flow = new FlowLayout(12, row);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const Shortcut& shortcut : shortcuts) {
        const QString route = QString::fromLatin1(shortcut.route);
        // Emphasis is decided by comparing the route, so just one entry gets the tonal style. If
        // that route changes in the table it must change here as well, or no button will stand
        // out.
        const bool emphasised = route == QLatin1String("/dashboard/saas");
        // The label is decoded as UTF-8 because one of them contains a middle dot, which Latin-1
        // decoding would turn into two characters. Icon names and routes are plain ASCII.
        auto* button = new IconPushButton(emphasised ? ButtonKind::tonal : ButtonKind::outlined,
                                          QString::fromLatin1(shortcut.icon), QString::fromUtf8(shortcut.label),
                                          dashboardGoTo(scope_.container(), route));
        // All the shortcuts share this object name, so a search by name has to collect the whole
        // list and tell them apart by something else.
        button->setObjectName(QStringLiteral("shortcut"));
        flow->addWidget(button);
    }
    return row;
}

// Shows a busy indicator, an error card or the grid of figures, depending on the provider's state.
// The grid is built anew for each set of figures, so no tile from an earlier set can linger.
void SuperAdminDashboardScreen::renderFigures() {
    scope_.container()
        .read(platformStatsProvider)
        .when(
            [this] { figures_->setContent(centredBusyIndicator()); },
            [this](const Failure& failure) { figures_->setContent(new ErrorCard(failure.message)); },
            [this](const PlatformStats& stats) {
                ProviderContainer& container = scope_.container();
                const ErpThemeExtension& erp = ActiveTheme::data().erp;
                auto* grid = new ResponsiveTileGrid(superAdminFigureColumns, figureHeight, spacing);
                grid->setObjectName(QStringLiteral("figureGrid"));
                // Tiles join the grid in the order of the calls below. The grid pointer is
                // captured by value, and the options are taken by value so that they can be moved
                // into the card.
                auto add = [grid](KpiCardOptions options, const char* name) {
                    auto* tile = new KpiCard(std::move(options));
                    tile->setObjectName(QString::fromLatin1(name));
                    grid->addTile(tile);
                };
                // The trend is a count of new schools and not a percentage, so its direction is
                // fixed as up: 3 new schools read "+3 this month", and none read "+0 this month".
                // The entrance delays of the tiles rise in steps of 60 ms.
                add({.title = QStringLiteral("Total Schools"),
                     .value = QString::number(stats.totalSchools),
                     .icon = QStringLiteral("business"),
                     .color = AppTheme::gold(),
                     .trendText = QStringLiteral("+%1 this month").arg(stats.newSchoolsThisMonth),
                     .trendUp = true,
                     .onTap = dashboardGoTo(container, QStringLiteral("/dashboard/saas")),
                     .entranceDelayMs = 0},
                    "totalSchools");
                add({.title = QStringLiteral("Active Schools"),
                     .value = QString::number(stats.activeSchools),
                     .icon = QStringLiteral("check_circle"),
                     .color = erp.success,
                     .subtitle = QStringLiteral("%1 on trial").arg(stats.trialSchools),
                     .onTap = dashboardGoTo(container, QStringLiteral("/dashboard/saas")),
                     .entranceDelayMs = 60},
                    "activeSchools");
                // Growth and revenue are shown only when the summary measures them.
                add({.title = QStringLiteral("Total Users"),
                     .value = formatNum(stats.totalUsers),
                     .icon = QStringLiteral("people"),
                     .color = superAdminViolet,
                     .trendText = stats.userGrowthPercent ? growthText(*stats.userGrowthPercent) : QString(),
                     .trendUp = stats.userGrowthPercent.value_or(0) >= 0,
                     .onTap = dashboardGoTo(container, QStringLiteral("/dashboard/users")),
                     .entranceDelayMs = 120},
                    "totalUsers");
                // Without a measured revenue the grid has three tiles; a measured revenue of zero
                // still gets its tile. The amount is rounded to whole units, halves away from
                // zero, so 1249.5 becomes 1250 before formatting. Growth is optional separately:
                // when it is missing the trend text is empty, and the default of 0 leaves the
                // direction as up.
                if (stats.monthlyRevenue)
                    add({.title = QStringLiteral("Monthly Revenue"),
                         .value = QStringLiteral("₹") + formatNum(qint64(std::llround(*stats.monthlyRevenue))),
                         .icon = QStringLiteral("currency_rupee"),
                         .color = superAdminAmber,
                         .trendText = stats.revenueGrowthPercent ? growthText(*stats.revenueGrowthPercent) : QString(),
                         .trendUp = stats.revenueGrowthPercent.value_or(0) >= 0,
                         .onTap = dashboardGoTo(container, QStringLiteral("/dashboard/payments")),
                         .entranceDelayMs = 180},
                        "monthlyRevenue");
                // The finished grid goes into the slot last, so the slot never holds a partly
                // filled one.
                figures_->setContent(grid);
            });
}

// Each card opens the same schools page, whichever school it shows. An empty list gives a grid
// without tiles.
void SuperAdminDashboardScreen::renderSchools() {
    scope_.container()
        .read(schoolsOverviewProvider)
        .when([this] { schools_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) { schools_->setContent(new ErrorCard(failure.message)); },
              [this](const std::vector<SchoolOverview>& schools) {
                  // The tile height is a constant of this screen, so the cards have to fit their
                  // content into it.
                  auto* grid = new ResponsiveTileGrid(superAdminSchoolColumns, schoolHeight, spacing);
                  grid->setObjectName(QStringLiteral("schoolsGrid"));
                  for (const SchoolOverview& school : schools)
                      grid->addTile(new SchoolCard(
                          school, dashboardGoTo(scope_.container(), QStringLiteral("/dashboard/schools"))));
                  schools_->setContent(grid);
              });
}

// A failure appears here as a centred line of text, where the figures and schools use an error
// card.
void SuperAdminDashboardScreen::renderActivity() {
    scope_.container()
        .read(platformActivityProvider)
        .when([this] { activity_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  activity_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
              },
              [this](const std::vector<ActivityItem>& items) {
                  // The ages are computed against the clock at the time of this render and change
                  // when the section is rendered again.
                  activity_->setContent(new ActivityFeed(items, scope_.container().read(clockProvider)->now()));
              });
}

// The pill claims that all is well, so it is shown only when that is known: online, with a
// readable queue in which no item has failed or been given up. An empty queue passes, and so does
// one whose items are merely waiting; a single failed item hides the pill.
void SuperAdminDashboardScreen::renderPill() {
    const AsyncValue<std::vector<SyncQueueItem>> pending = scope_.container().read(pendingSyncItemsProvider);
    // The result is a pointer, null while there is no value. The value it was taken from is held
    // in a named local above, so that it outlives the use of the pointer.
    const std::vector<SyncQueueItem>* items = pending.valueOrNull();
    // The null test must come first, because the search dereferences items. A queue that is
    // unknown counts as stuck.
    const bool stuck = !items || std::any_of(items->begin(), items->end(), [](const SyncQueueItem& item) {
        return item.status == SyncOperationStatus::failed || item.status == SyncOperationStatus::deadLetter;
    });
    pill_->setVisible(onlineNow_ && !stuck);
}

} // namespace morvik
