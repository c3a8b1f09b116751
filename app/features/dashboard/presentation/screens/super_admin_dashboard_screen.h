#pragma once

#include "app/core/state/consumer_scope.h"

#include "morvik/platform/subscription.h"

#include <QtWidgets/QWidget>

class QLabel;

namespace morvik {

class ContentSlot;
class ResponsiveTileGrid;

// Columns of the platform figures (4 from 1100 logical pixels, 2 from 700, else 1) and of the schools
// grid (3 from 900, 2 from 600, else 1).
int superAdminFigureColumns(double width);
int superAdminSchoolColumns(double width);

// The platform operator's home: greeting, shortcuts to the consoles, the platform's figures, every school
// and the platform's latest events. Each of the three data sections loads and fails on its own.
class SuperAdminDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxWidth = 1280;
    static constexpr int figureHeight = 140;
    static constexpr int schoolHeight = 130;
    static constexpr int spacing = 16;

    explicit SuperAdminDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QLabel* greeting() const { return greeting_; }
    QWidget* statusPill() const { return pill_; }
    ContentSlot* figures() const { return figures_; }
    ContentSlot* schools() const { return schools_; }
    ContentSlot* activity() const { return activity_; }

private:
    QWidget* buildHeader();
    QWidget* buildShortcuts();
    void renderFigures();
    void renderSchools();
    void renderActivity();
    void renderPill();

    ConsumerScope scope_;
    QLabel* greeting_ = nullptr;
    QWidget* pill_ = nullptr;
    ContentSlot* figures_;
    ContentSlot* schools_;
    ContentSlot* activity_;
    Subscription online_;
    bool onlineNow_ = true;
};

} // namespace morvik
