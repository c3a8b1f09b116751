#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

#include <vector>

namespace morvik {

class ContentSlot;
class MorvikCard;
class ResponsiveTileGrid;
struct HrFigures;

// The HR module's entry page: the school's HR figures as key-figure tiles, then the tiles that lead to
// the HR pages and to the front office's visitors.
class HrDashboardScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int figureTileHeight = 140;
    static constexpr int figureSpacing = 16;
    static constexpr int navigationTileWidth = 150;
    static constexpr int navigationTileHeight = 110;
    static constexpr int navigationSpacing = 14;
    static constexpr int entranceStepMs = 40;

    struct Destination {
        QString label;
        QString route;
        QString icon;
        bool highlighted;
    };
    static const std::vector<Destination>& destinations();
    // 4 columns from 1000 logical pixels, 2 from 600, else 1.
    static int figureColumnsFor(double width);

    explicit HrDashboardScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The figures area: a progress bar, the error's text or the grid of figures.
    ContentSlot* figuresSlot() const { return figures_; }
    // The grid when the figures are shown, else null.
    ResponsiveTileGrid* figuresGrid() const;
    const std::vector<MorvikCard*>& navigationTiles() const { return tiles_; }

private:
    void showFigures(const HrFigures& figures);

    ConsumerScope scope_;
    ContentSlot* figures_;
    std::vector<MorvikCard*> tiles_;
};

} // namespace morvik
