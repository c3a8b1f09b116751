/*
 * Shows executive analytics for the school in effect, with chips for the period and for the tab.
 * The period picks which member of executiveAnalyticsProvider is watched, while the tab only picks
 * which part of the loaded bundle is drawn. Both setters store their choice and then redraw the
 * chips through renderHeader() and the content through renderBody(), which shows a busy indicator,
 * a failure message or the widgets made by buildBundle(). The tab table drives the tab chips, the
 * tiles and, by label, the choice of trend chart.
 */
#include "app/features/dashboard/presentation/screens/executive_dashboard_hub_screen.h"

#include "app/core/presentation/kpi_card.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/filter_chip.h"
#include "app/core/presentation/widgets/flow_layout.h"
#include "app/core/presentation/widgets/icon_push_button.h"
#include "app/core/presentation/widgets/responsive_tile_grid.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/number_text.h"
#include "app/features/dashboard/presentation/executive_analytics_providers.h"
#include "app/features/dashboard/presentation/widgets/dashboard_format.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>
#include <QtCore/QHash>
#include <QtCharts/QCategoryAxis>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {

// These texts are both the argument of executiveAnalyticsProvider and the source of the chip
// labels. renderHeader() matches chips to them by position, so the chips must be made in this
// order.
const QStringList executivePeriods{QStringLiteral("daily"), QStringLiteral("weekly"), QStringLiteral("monthly")};

QString executiveTileIcon(const QString& key) {
    static const QHash<QString, QString> icons{
        {QStringLiteral("students"), QStringLiteral("groups")},
        {QStringLiteral("teachers"), QStringLiteral("school")},
        {QStringLiteral("staff"), QStringLiteral("badge")},
        {QStringLiteral("fee_collection"), QStringLiteral("payments")},
        {QStringLiteral("revenue"), QStringLiteral("trending_up")},
        {QStringLiteral("expenses"), QStringLiteral("trending_down")},
        {QStringLiteral("employees"), QStringLiteral("people_outline")},
        {QStringLiteral("books"), QStringLiteral("menu_book")},
        {QStringLiteral("vehicles"), QStringLiteral("directions_bus")},
        {QStringLiteral("assets"), QStringLiteral("inventory_2")},
        {QStringLiteral("notices"), QStringLiteral("campaign")},
    };
    // Keys without an entry get the general icon, for example "admissions" or "net_position", so a
    // new tile works before it has an icon of its own.
    return icons.value(key, QStringLiteral("analytics"));
}

QLabel* executiveText(const QString& text, TextRole role, bool muted, const char* name) {
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setFont(ActiveTheme::data().font(role));
    QPalette colors = label->palette();
    // The colour and font are taken from the theme at this moment; the label does not follow a
    // later theme change by itself.
    colors.setColor(QPalette::WindowText, muted ? ActiveTheme::data().mutedText() : ActiveTheme::data().textColor);
    label->setPalette(colors);
    return label;
}

// One card of the period strip.
QWidget* executiveStripCard(const QString& title, const Json& strip, const char* name) {
    // A missing key becomes 0 here, and a value that is present but not a number becomes 0 at the
    // is_number() checks below, so the card always has two figures to show.
    const Json fees = strip.value("fee_collection", Json(0));
    const Json events = strip.value("attendance_events", Json(0));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QLabel* heading = executiveText(title, TextRole::titleSmall, false, "stripTitle");
    // Works on a copy, because a widget's font changes only through setFont().
    QFont bold = heading->font();
    bold.setWeight(QFont::Bold);
    heading->setFont(bold);
    column->addWidget(heading);
    column->addWidget(
        executiveText(QStringLiteral("Fees ₹") + fixedText(fees.is_number() ? fees.get<double>() : 0.0, 0),
                      TextRole::bodyMedium, false, "stripFees"));
    column->addWidget(executiveText(QStringLiteral("Attendance events ") +
                                        fixedText(events.is_number() ? events.get<double>() : 0.0, 0),
                                    TextRole::bodySmall, true, "stripEvents"));
    auto* card = new MorvikCard(body);
    card->setObjectName(QString::fromLatin1(name));
    return card;
}

QString executiveGeneratedText(const ExecutiveAnalyticsBundle& bundle) {
    // The time is converted to the viewer's local zone and shown to the millisecond, so two loads
    // shortly after each other can be told apart.
    return QStringLiteral("Generated ") +
           bundle.generatedAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           QStringLiteral(" · period ") + bundle.period;
}

} // namespace

// The table behind the tabs: each entry names a tab, points to the bundle member with its values
// and lists its tiles in display order. The position of an entry is the index that tab_ holds, so
// moving one changes what setTab() selects. Tile keys also choose the icon and become part of the
// tile's object name. buildBundle() compares the labels "Overview", "Financial" and "Academic" to
// place a chart, so renaming one of these needs a change there too.
const std::vector<ExecutiveTab>& executiveTabs() {
    using B = ExecutiveAnalyticsBundle;
    static const std::vector<ExecutiveTab> tabs{
        {"Overview",
         &B::overview,
         {{"students", "Students"},
          {"teachers", "Teachers"},
          {"staff", "Staff"},
          {"admissions", "Admissions"},
          {"attendance_pct", "Attendance %"},
          {"fee_collection", "Fee Collection"},
          {"fee_outstanding", "Outstanding Fees"},
          {"revenue", "Revenue"},
          {"expenses", "Expenses"},
          {"net_position", "Net Position"}}},
        {"Academic",
         &B::academic,
         {{"attendance_trend_pct", "Attendance Trend %"},
          {"class_performance", "Class Performance"},
          {"subject_performance", "Subject Performance"},
          {"pass_pct", "Pass %"},
          {"fail_pct", "Fail %"},
          {"promotion_pct", "Promotion %"},
          {"exam_count", "Exams"}}},
        {"Financial",
         &B::financial,
         {{"fee_collection", "Fee Collection"},
          {"outstanding", "Outstanding"},
          {"cash_flow", "Cash Flow"},
          {"income", "Income"},
          {"expenses", "Expenses"},
          {"budget_utilized_pct", "Budget (placeholder)"},
          {"net_income", "Net Income"}}},
        {"HR",
         &B::hr,
         {{"employees", "Employees"},
          {"active_employees", "Active"},
          {"pending_leaves", "Pending Leave"},
          {"approved_leaves", "Approved Leave"},
          {"payroll_total", "Payroll Total"},
          {"departments", "Departments"}}},
        {"Library",
         &B::library,
         {{"books", "Books"},
          {"issues", "Issues"},
          {"returns", "Returns"},
          {"overdue", "Overdue"},
          {"fines", "Fines"}}},
        {"Transport",
         &B::transport,
         {{"vehicles", "Vehicles"},
          {"active_routes", "Routes"},
          {"occupancy_pct", "Occupancy %"},
          {"maintenance_due", "Maintenance Due"},
          {"assignments", "Assignments"}}},
        {"Inventory",
         &B::inventory,
         {{"assets", "Assets / Items"},
          {"low_stock", "Low Stock"},
          {"maintenance_items", "Maintenance"},
          {"warranty_expiring", "Warranty ≤90d"},
          {"purchase_total", "Purchases"}}},
        {"Communication",
         &B::communication,
         {{"notices", "Notices"},
          {"unread", "Unread (est.)"},
          {"broadcasts", "Broadcasts"},
          {"delivery_pct", "Delivery %"},
          {"read_pct", "Read %"},
          {"broadcast_success", "Delivered"}}},
    };
    return tabs;
}

// Columns for the width the tile grid has. Lower bounds are inclusive and tested from the widest
// down: 1100 gives 4 columns, 1099 gives 3, 480 gives 2 and 479 gives 1.
int executiveGridColumns(double width) {
    if (width >= 1100) return 4;
    if (width >= 700) return 3;
    if (width >= 480) return 2;
    return 1;
}

// Draws the series as one line, with the position in the vector as x and the value as y. Labels
// are not used as coordinates, so points stand at equal distances in the order given, whatever
// gaps their labels have.
QWidget* executiveTrendChart(const std::vector<AnalyticsTrendPoint>& series) {
    // The message card has the chart's height, so the page keeps its layout when a series is
    // empty. Returning here also keeps series.size() - 1 below from wrapping around on an unsigned
    // zero.
    if (series.empty()) {
        auto* card = new MorvikCard(centredMessage(QStringLiteral("No trend data in this window")));
        card->setObjectName(QStringLiteral("trendChartEmpty"));
        card->setFixedHeight(ExecutiveDashboardHubScreen::chartHeight);
        return card;
    }
    const ColorScheme& colors = ActiveTheme::data().colors;
    auto* line = new QLineSeries;
    // The maximum starts at 0, so a series of zeros leaves it at 0 and the value axis takes its
    // fallback range.
    double top = 0;
    for (size_t i = 0; i < series.size(); ++i) {
        line->append(double(i), series[i].value);
        top = std::max(top, series[i].value);
    }
    QPen pen(AppTheme::gold());
    pen.setWidth(3);
    line->setPen(pen);
    auto* chart = new QChart;
    // The chart takes ownership of the series here and of the axes in addAxis(), and the view
    // takes the chart, so none of them is deleted by hand.
    chart->addSeries(line);
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 16, 0)); // room for the last day's label
    QFont small = ActiveTheme::data().font(TextRole::labelSmall);
    auto* days = new QCategoryAxis;
    // Puts each label at its point's x; by default a category label stands in the middle of the
    // span before its end value.
    days->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (size_t i = 0; i < series.size(); ++i) {
        const QString& label = series[i].label;
        // Drops the first five characters of a longer label, so a text of the form yyyy-MM-dd is
        // shown as MM-dd. Labels of five characters or fewer stay whole. The end value is the same
        // index used as x for the line.
        days->append(label.size() > 5 ? label.mid(5) : label, double(i));
    }
    // Seven points give the range 0 to 6. A single point would give 0 to 0, so the upper end is
    // kept at 1 or more to leave the axis some width.
    days->setRange(0, std::max<double>(1, double(series.size() - 1)));
    days->setLabelsFont(small);
    days->setLabelsColor(colors.onSurfaceVariant);
    days->setGridLineColor(colors.outlineVariant);
    auto* values = new QValueAxis;
    // Leaves a fifth of the peak free above the line: a top value of 50 gives an axis to 60. With
    // no value above 0 the axis runs from 0 to 1 rather than having no height.
    values->setRange(0, top > 0 ? top * 1.2 : 1.0);
    values->setLabelsFont(small);
    values->setLabelsColor(colors.onSurfaceVariant);
    values->setGridLineColor(colors.outlineVariant);
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    // An axis can be attached only once the series and the axis both belong to the chart, so this
    // must follow addSeries() and addAxis(). Attaching both makes the line use these ranges.
    line->attachAxis(days);
    line->attachAxis(values);
    auto* view = new QChartView(chart);
    view->setObjectName(QStringLiteral("trendChart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    auto* card = new MorvikCard(view, {.padding = QMargins(8, 8, 8, 8)});
    card->setFixedHeight(ExecutiveDashboardHubScreen::chartHeight);
    return card;
}

// Builds the fixed frame first, the heading, school line, chips and content slot, and only then
// sets up the watches and draws. renderHeader() and renderBody() use these widgets, so no watch
// may start before they exist.
ExecutiveDashboardHubScreen::ExecutiveDashboardHubScreen(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), scope_(container) {
    setObjectName(QStringLiteral("executiveDashboardHub"));
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    QLabel* title = executiveText(QStringLiteral("Executive Dashboard"), TextRole::headlineSmall, false, "hubTitle");
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    column->addWidget(title);
    schoolLine_ = executiveText(QString(), TextRole::bodyMedium, true, "hubSchoolLine");
    column->addWidget(schoolLine_);

    auto* periods = new QWidget;
    auto* periodFlow = new FlowLayout(8, periods);
    periodFlow->setContentsMargins(0, 0, 0, 0);
    for (const QString& period : executivePeriods) {
        // Capitalises the first letter for display, so "daily" reads "Daily"; the click handler
        // keeps the original text, which is what the provider takes.
        QPushButton* chip = filterChip(period.left(1).toUpper() + period.mid(1), QStringLiteral("periodChip"));
        connect(chip, &QPushButton::clicked, this, [this, period] { setPeriod(period); });
        periodChips_.push_back(chip);
        periodFlow->addWidget(chip);
    }
    auto* refreshButton = new IconPushButton(ButtonKind::outlined, QStringLiteral("refresh"), QStringLiteral("Refresh"),
                                             [this] { refresh(); });
    refreshButton->setObjectName(QStringLiteral("hubRefresh"));
    // Gives the button the height of the chips beside it. This relies on executivePeriods having
    // at least one entry, since front() on an empty vector is undefined.
    refreshButton->setFixedHeight(periodChips_.front()->sizeHint().height());
    periodFlow->addWidget(refreshButton);
    column->addWidget(periods);

    auto* tabRow = new QWidget;
    auto* tabLayout = new QHBoxLayout(tabRow);
    tabLayout->setContentsMargins(0, 0, 0, 4);
    tabLayout->setSpacing(8);
    for (size_t i = 0; i < executiveTabs().size(); ++i) {
        QPushButton* chip = filterChip(QString::fromUtf8(executiveTabs()[i].label), QStringLiteral("tabChip"));
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed); // the row scrolls instead of squeezing them
        // The index is captured by value, as the loop variable is gone by the time a chip is
        // clicked.
        connect(chip, &QPushButton::clicked, this, [this, i] { setTab(int(i)); });
        tabChips_.push_back(chip);
        tabLayout->addWidget(chip);
    }
    tabLayout->addStretch();
    auto* tabScroll = new QScrollArea;
    tabScroll->setObjectName(QStringLiteral("hubTabs"));
    tabScroll->setWidget(tabRow);
    tabScroll->setWidgetResizable(true);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With vertical scrolling off, the area must be tall enough for the whole row; the extra 14
    // pixels leave space below it, where the horizontal bar appears on a narrow window.
    tabScroll->setFixedHeight(tabRow->sizeHint().height() + 14);
    tabScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    tabRow->setAutoFillBackground(false);
    column->addWidget(tabScroll);

    body_ = new ContentSlot;
    column->addWidget(body_);
    column->addStretch();

    // Only the school line needs drawing here. The bundle provider watches the same school id, so
    // the body is redrawn through the watch on the period.
    scope_.watch(executiveSchoolIdProvider, [this](const auto&) { renderHeader(); });
    // Comes before renderBody() so that the provider member is being watched when it is read; it
    // is disposed of by itself when nothing watches it.
    watchPeriod();
    renderHeader();
    renderBody();
}

// Choosing the current period again starts no new watch but still redraws. A click toggles a
// checkable chip, so the selected one would look unselected until renderHeader() checks it again.
void ExecutiveDashboardHubScreen::setPeriod(const QString& period) {
    if (period != period_) {
        period_ = period;
        watchPeriod();
    }
    renderHeader();
    renderBody();
}

void ExecutiveDashboardHubScreen::setTab(int tab) {
    // Out-of-range indexes go to the nearest tab: with eight tabs, -1 selects 0 and 20 selects 7.
    // buildBundle() can therefore index the table with tab_ unchecked.
    tab_ = std::clamp(tab, 0, int(executiveTabs().size()) - 1);
    renderHeader();
    renderBody();
}

void ExecutiveDashboardHubScreen::refresh() {
    // Affects just the period on show. No redraw is asked for here, as the watch set by
    // watchPeriod() calls renderBody() when the provider's state changes.
    scope_.container().invalidate(executiveAnalyticsProvider(period_));
}

// Gives null while the slot is empty or holds the busy indicator or a message. Each drawn bundle
// has a new grid, so look it up again after a render instead of keeping the pointer.
ResponsiveTileGrid* ExecutiveDashboardHubScreen::kpiGrid() const {
    return body_->content() ? body_->content()->findChild<ResponsiveTileGrid*>(QStringLiteral("kpiGrid")) : nullptr;
}

// Call this after period_ has changed and before renderBody() reads the new period. The callback
// reads period_ when it runs, so it draws the period then selected.
void ExecutiveDashboardHubScreen::watchPeriod() {
    // The member of the previous period goes once nothing watches it; coming back to it loads afresh.
    periodWatch_ = scope_.container().watch(executiveAnalyticsProvider(period_), [this](const auto&) { renderBody(); });
}

void ExecutiveDashboardHubScreen::renderHeader() {
    const std::optional<QString> school = scope_.container().read(executiveSchoolIdProvider);
    // An empty id is treated like no school at all, so the line never ends in a blank name.
    schoolLine_->setText(school && !school->isEmpty()
                             ? QStringLiteral("Operational analytics · school ") + *school
                             : QStringLiteral("Select a school context (tenant preview or school login)."));
    for (size_t i = 0; i < periodChips_.size(); ++i) {
        // Must come before setChecked(), which has no effect on a button that is not checkable.
        periodChips_[i]->setCheckable(true);
        periodChips_[i]->setChecked(executivePeriods[qsizetype(i)] == period_);
    }
    for (size_t i = 0; i < tabChips_.size(); ++i) {
        tabChips_[i]->setCheckable(true);
        tabChips_[i]->setChecked(int(i) == tab_);
    }
}

// Draws whatever state the current period's provider has now, so it can be called at any time
// after the constructor has made the slot. Each call replaces the whole content; a tab change
// therefore rebuilds the widgets from the bundle already loaded.
void ExecutiveDashboardHubScreen::renderBody() {
    scope_.container()
        .read(executiveAnalyticsProvider(period_))
        .when([this] { body_->setContent(centredBusyIndicator()); },
              [this](const Failure& failure) {
                  body_->setContent(
                      centredMessage(QStringLiteral("Unable to load executive analytics: ") + failure.message));
              },
              [this](const ExecutiveAnalyticsBundle& bundle) { body_->setContent(buildBundle(bundle)); });
}

// Builds the view for one loaded bundle from top to bottom: the three period strips, the tile grid
// of the selected tab, a trend chart for some tabs and the line with the time of generation. It
// reads tab_ but changes no state; the caller puts the returned widget into the slot.
QWidget* ExecutiveDashboardHubScreen::buildBundle(const ExecutiveAnalyticsBundle& bundle) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* strips = new QWidget;
    auto* stripRow = new QHBoxLayout(strips);
    stripRow->setContentsMargins(0, 0, 0, 0);
    stripRow->setSpacing(12);
    // The strips come from the bundle's own daily, weekly and monthly maps and stay the same on
    // each tab. Equal stretch factors share the row evenly between them.
    stripRow->addWidget(executiveStripCard(QStringLiteral("Daily KPIs"), bundle.daily, "dailyStrip"), 1);
    stripRow->addWidget(executiveStripCard(QStringLiteral("Weekly KPIs"), bundle.weekly, "weeklyStrip"), 1);
    stripRow->addWidget(executiveStripCard(QStringLiteral("Monthly KPIs"), bundle.monthly, "monthlyStrip"), 1);
    column->addWidget(strips);

    const ExecutiveTab& tab = executiveTabs()[size_t(tab_)];
    // The table's member pointer selects the map, so with the Library tab this is bundle.library
    // and no switch over tabs is needed.
    const Json& map = bundle.*tab.map;
    auto* grid = new ResponsiveTileGrid(executiveGridColumns, tileHeight, tileSpacing);
    grid->setObjectName(QStringLiteral("kpiGrid"));
    for (size_t i = 0; i < tab.tiles.size(); ++i) {
        const QString key = QString::fromLatin1(tab.tiles[i].key);
        // A key the map lacks is formatted as the number 0, so each tab keeps its full set of
        // tiles even when the bundle has no value for one.
        const Json value = map.value(tab.tiles[i].key, Json(0));
        auto* tile = new KpiCard({.title = QString::fromUtf8(tab.tiles[i].label),
                                  .value = executiveValueText(key, value),
                                  .icon = executiveTileIcon(key),
                                  .color = AppTheme::gold(),
                                  .highlighted = i == 0,
                                  .entranceDelayMs = entranceStepMs * int(i)});
        // The key makes the name unique within the tab, for example "kpi_students".
        tile->setObjectName(QStringLiteral("kpi_") + key);
        grid->addTile(tile);
    }
    column->addWidget(grid);

    const QString label = QString::fromLatin1(tab.label);
    // Chosen by label, not by index, so reordering the tabs keeps the charts with the right ones.
    // Overview and Financial share the fee series, Academic shows attendance, and the remaining
    // tabs go straight to the closing line.
    if (label == QLatin1String("Overview") || label == QLatin1String("Financial")) {
        column->addWidget(
            executiveText(QStringLiteral("Fee collection trend"), TextRole::titleMedium, false, "trendHeading"));
        column->addWidget(executiveTrendChart(bundle.trend(QStringLiteral("fees"))));
    } else if (label == QLatin1String("Academic")) {
        column->addWidget(
            executiveText(QStringLiteral("Attendance trend"), TextRole::titleMedium, false, "trendHeading"));
        column->addWidget(executiveTrendChart(bundle.trend(QStringLiteral("attendance"))));
    }
    column->addWidget(executiveText(executiveGeneratedText(bundle), TextRole::bodySmall, true, "generatedLine"));
    return view;
}

} // namespace morvik
