/*
 * Fills a school's home page, a single column in which three content slots alternate with fixed
 * headings and a row of action buttons. The constructor creates the slots, then watches one
 * provider for each, then renders all three once. From then on a change in a provider reruns just
 * its own render method, which reads the provider again and replaces the slot's whole content with
 * a loading, failure or data view. The sections share only the provider container, so one can fail
 * while the others show data.
 */
#include "app/features/dashboard/presentation/screens/school_admin_dashboard_screen.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/section_header.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/state/clock_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/number_text.h"
#include "app/features/dashboard/presentation/dashboard_summary_providers.h"
#include "app/features/dashboard/presentation/screens/dashboard_sections.h"
#include "app/features/dashboard/presentation/widgets/activity_feed.h"
#include "app/features/dashboard/presentation/widgets/dashboard_cards.h"

#include "morvik/platform/clock.h"

#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int schoolAdminMaxWidth = 1280;
const QColor schoolAdminViolet(0x7c, 0x4d, 0xff);
const QColor schoolAdminAmber(0xff, 0xb3, 0x00);

} // namespace

// The tests run from the widest limit down, so the first match wins: 1000 gives 4 columns, 999
// gives 2 and 599 gives 1. Reordering them would make the 600 test catch wide pages too.
int schoolAdminFigureColumns(double width) {
    if (width >= 1000) return 4;
    if (width >= 600) return 2;
    return 1;
}

// Classes reach four columns sooner than the figures do: at a width of 950 this returns 4 while
// schoolAdminFigureColumns returns 2.
int schoolAdminClassColumns(double width) {
    if (width >= 900) return 4;
    if (width >= 600) return 2;
    return 1;
}

// The three slot pointers have no initial value in the class, so they must be assigned here before
// a watch callback or a render method can use them. The order of the addWidget calls is the order
// of the sections on the page.
SchoolAdminDashboardScreen::SchoolAdminDashboardScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    setObjectName(QStringLiteral("schoolAdminDashboard"));
    QVBoxLayout* column = dashboardPageColumn(*this, schoolAdminMaxWidth);
    figures_ = new ContentSlot;
    figures_->setObjectName(QStringLiteral("schoolFigures"));
    column->addWidget(figures_);
    column->addWidget(new SectionHeader({.title = QStringLiteral("Quick Actions")}));
    column->addWidget(buildQuickActions());
    column->addWidget(new SectionHeader({.title = QStringLiteral("Classes Overview")}));
    classes_ = new ContentSlot;
    classes_->setObjectName(QStringLiteral("schoolClasses"));
    column->addWidget(classes_);
    column->addWidget(new SectionHeader({.title = QStringLiteral("Recent Activity")}));
    activity_ = new ContentSlot;
    activity_->setObjectName(QStringLiteral("schoolActivity"));
    column->addWidget(activity_);

    // The callbacks ignore the value they are handed, because the render methods read the provider
    // themselves; first display and later updates thus take the same path. They capture this, so
    // they must not run after the screen is destroyed.
    scope_.watch(schoolStatsProvider, [this](const auto&) { renderFigures(); });
    scope_.watch(schoolClassesOverviewProvider, [this](const auto&) { renderClasses(); });
    scope_.watch(schoolActivityProvider, [this](const auto&) { renderActivity(); });
    // Gives each slot its first content at once, whatever state its provider is in, instead of
    // leaving it blank until something changes.
    renderFigures();
    renderClasses();
    renderActivity();
}

// Runs once, from the constructor, and depends on no provider, so the row has no loading or
// failure state.
QWidget* SchoolAdminDashboardScreen::buildQuickActions() {
    struct QuickAction {
        const char* label;
        const char* icon;
        QColor color;
        const char* route;
    };
    // One entry takes its colour from the active theme, so the table is an ordinary local filled
    // when the method runs and not a static one.
    const QuickAction actions[] = {
        {"Add Student", "person_add", AppTheme::gold(), "/dashboard/admissions"},
        {"Record Attendance", "fact_check", ActiveTheme::data().erp.success, "/dashboard/attendance"},
        {"Collect Fees", "receipt_long", QColor(0xff, 0x8f, 0x00), "/dashboard/financials"},
        {"Helpdesk Tickets", "support_agent", QColor(0x8e, 0x24, 0xaa), "/dashboard/support"},
        {"Generate ID Card", "badge", QColor(0x1e, 0x88, 0xe5), "/dashboard/id-cards"},
    };
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("quickActions"));
    auto* flow = new FlowLayout(12, row);
    flow->setContentsMargins(0, 0, 0, 0);
    // The texts are decoded as Latin-1, which suits these plain ASCII labels; a label with other
    // characters would need fromUtf8. The route is turned into a tap handler here, while the
    // button is being built.
    for (const QuickAction& action : actions)
        flow->addWidget(new QuickActionButton(QString::fromLatin1(action.icon), QString::fromLatin1(action.label),
                                              action.color,
                                              dashboardGoTo(scope_.container(), QString::fromLatin1(action.route))));
    return row;
}

// Exactly one of the three handlers runs, depending on whether the provider is loading, has failed
// or holds figures, and each of them replaces the slot's content.
void SchoolAdminDashboardScreen::renderFigures() {
    scope_.container()
        .read(schoolStatsProvider)
        .when([this] { figures_->setContent(thinProgressBar()); },
              [this](const Failure& failure) {
                  figures_->setContent(centredMessage(QStringLiteral("Error loading stats: ") + failure.message));
              },
              [this](const SchoolStats& stats) {
                  const ErpThemeExtension& erp = ActiveTheme::data().erp;
                  // The rates get a percent sign but no scaling, so they must arrive as
                  // percentages: 92.5 and not 0.925. The entrance delays grow by 50 ms per tile,
                  // so the cards appear one after another.
                  const KpiCardOptions options[] = {
                      {.title = QStringLiteral("Total Students"),
                       .value = QString::number(stats.totalStudents),
                       .icon = QStringLiteral("people"),
                       .color = AppTheme::gold(),
                       .entranceDelayMs = 0},
                      {.title = QStringLiteral("Total Teachers"),
                       .value = QString::number(stats.totalTeachers),
                       .icon = QStringLiteral("badge"),
                       .color = erp.success,
                       .entranceDelayMs = 50},
                      {.title = QStringLiteral("Fee Collection"),
                       .value = fixedText(stats.feeCollectionRate, 1) + QLatin1Char('%'),
                       .icon = QStringLiteral("account_balance_wallet"),
                       .color = schoolAdminAmber,
                       .entranceDelayMs = 100},
                      {.title = QStringLiteral("Attendance Today"),
                       .value = fixedText(stats.todayAttendanceRate, 1) + QLatin1Char('%'),
                       .icon = QStringLiteral("fact_check"),
                       .color = schoolAdminViolet,
                       .entranceDelayMs = 150},
                  };
                  // The grid needs its tile height when it is constructed, so the cards are
                  // created and measured first and added in a second pass. With size hints of 96,
                  // 96, 110 and 96 the height is 110, and the tallest card sets the row height for
                  // the rest.
                  std::vector<KpiCard*> tiles;
                  int height = 0;
                  for (const KpiCardOptions& option : options) {
                      tiles.push_back(new KpiCard(option));
                      height = std::max(height, tiles.back()->sizeHint().height());
                  }
                  // As high as the tiles' content.
                  auto* grid = new ResponsiveTileGrid(schoolAdminFigureColumns, height, figureSpacing);
                  grid->setObjectName(QStringLiteral("figureGrid"));
                  for (KpiCard* tile : tiles)
                      grid->addTile(tile);
                  figures_->setContent(grid);
              });
}

void SchoolAdminDashboardScreen::renderClasses() {
    scope_.container()
        .read(schoolClassesOverviewProvider)
        .when([this] { classes_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  classes_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
              },
              [this](const std::vector<ClassTile>& tiles) {
                  // An empty list counts as data, not as a failure, so it is caught here and gets
                  // a message in place of a grid without tiles.
                  if (tiles.empty()) {
                      classes_->setContent(centredMessage(QStringLiteral("No classes found.")));
                      return;
                  }
                  // Class cards have a fixed height of their own, so no measuring pass is needed
                  // as it is for the figures.
                  auto* grid = new ResponsiveTileGrid(schoolAdminClassColumns, ClassCard::cardHeight, classSpacing);
                  grid->setObjectName(QStringLiteral("classGrid"));
                  for (const ClassTile& tile : tiles)
                      grid->addTile(new ClassCard(tile));
                  classes_->setContent(grid);
              });
}

void SchoolAdminDashboardScreen::renderActivity() {
    scope_.container()
        .read(schoolActivityProvider)
        .when([this] { activity_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  activity_->setContent(centredMessage(QStringLiteral("Error: ") + failure.message));
              },
              [this](const std::vector<ActivityItem>& items) {
                  // The clock is read at each render, so the ages are worked out against the
                  // moment the list was drawn. An empty list is passed on as well, since the feed
                  // copes with it.
                  activity_->setContent(new ActivityFeed(items, scope_.container().read(clockProvider)->now()));
              });
}

} // namespace morvik
