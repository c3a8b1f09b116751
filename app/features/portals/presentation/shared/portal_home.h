#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <vector>

class QLabel;

namespace morvik {

class ProviderContainer;
class ResponsiveTileGrid;

// One tile of a portal's home: a tap goes to `route` (the location is replaced, nothing is pushed).
struct PortalHomeTile {
    QString title;
    QString icon; // a Material icon name
    QColor color;
    QString route;
};

// What a portal's home shows: its heading, its one-line hint and its tiles in order.
struct PortalHomeContent {
    QString heading;
    QString hint;
    std::vector<PortalHomeTile> tiles;
};

// The home page every portal shares: the bold heading, the muted hint below it and the portal's tiles as
// `DashboardCard`s in a grid of 4 columns from 900 pixels of width, 3 from 600, else 2, every tile 140
// high and 16 apart, inside a 16-pixel margin; the page scrolls when the tiles do not fit. Each portal's
// home is this page over its own content.
class PortalHome : public QWidget {
    Q_OBJECT

public:
    static constexpr int margin = 16;
    static constexpr int tileHeight = 140;
    static constexpr int spacing = 16;

    // The number of columns for a grid `width` pixels wide.
    static int columnsFor(double width);

    PortalHome(ProviderContainer& container, PortalHomeContent content, QWidget* parent = nullptr);

    QLabel* heading() const { return heading_; }
    QLabel* hint() const { return hint_; }
    ResponsiveTileGrid* grid() const { return grid_; }

private:
    void applyTheme();

    QLabel* heading_;
    QLabel* hint_;
    ResponsiveTileGrid* grid_;
};

} // namespace morvik
