#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/dashboard/domain/executive_analytics_bundle.h"

#include "morvik/platform/subscription.h"

#include <QtWidgets/QWidget>

#include <vector>

class QLabel;
class QPushButton;

namespace morvik {

class ContentSlot;
class ResponsiveTileGrid;

// One KPI tile of a hub tab: the bundle key it shows and its label.
struct ExecutiveTile {
    const char* key;
    const char* label;
};

// The hub's tabs in order: their labels and tiles.
struct ExecutiveTab {
    const char* label;
    Json ExecutiveAnalyticsBundle::*map;
    std::vector<ExecutiveTile> tiles;
};
const std::vector<ExecutiveTab>& executiveTabs();

// Columns of the KPI grid: 4 from 1100 logical pixels, 3 from 700, 2 from 480, else 1.
int executiveGridColumns(double width);

// The executive analytics of the school in effect: the period choice and refresh, the eight domain tabs,
// the period strips, the tab's KPI grid, its trend chart and when the figures were generated.
class ExecutiveDashboardHubScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int tileHeight = 120;
    static constexpr int tileSpacing = 12;
    static constexpr int chartHeight = 220;
    static constexpr int entranceStepMs = 30;

    explicit ExecutiveDashboardHubScreen(ProviderContainer& container, QWidget* parent = nullptr);

    const QString& period() const { return period_; }
    int tab() const { return tab_; }
    void setPeriod(const QString& period);
    void setTab(int tab);
    void refresh();

    ResponsiveTileGrid* kpiGrid() const;

private:
    void watchPeriod();
    void renderHeader();
    void renderBody();
    QWidget* buildBundle(const ExecutiveAnalyticsBundle& bundle);

    ConsumerScope scope_;
    QString period_ = QStringLiteral("monthly");
    int tab_ = 0;
    Subscription periodWatch_;
    QLabel* schoolLine_;
    std::vector<QPushButton*> periodChips_;
    std::vector<QPushButton*> tabChips_;
    ContentSlot* body_;
};

// The trend chart of a series: a line over the days, or "No trend data in this window".
QWidget* executiveTrendChart(const std::vector<AnalyticsTrendPoint>& series);

} // namespace morvik
