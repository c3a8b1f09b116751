/*
 * Lays tiles out in rows and works out the height they need from the width. Adding a tile or
 * resizing places all tiles again, and updateGeometry tells the parent layout when the needed
 * height may have changed.
 */
#include "app/core/presentation/widgets/responsive_tile_grid.h"

#include <algorithm>

namespace morvik {

ResponsiveTileGrid::ResponsiveTileGrid(ColumnsForWidth columnsFor, int tileHeight, int spacing, QWidget* parent)
    : ResponsiveTileGrid(
          std::move(columnsFor), [tileHeight](double, double) { return tileHeight; }, spacing, parent) {}

ResponsiveTileGrid::ResponsiveTileGrid(ColumnsForWidth columnsFor, TileHeightFor tileHeightFor, int spacing,
                                       QWidget* parent)
    : QWidget(parent), columnsFor_(std::move(columnsFor)), tileHeightFor_(std::move(tileHeightFor)), spacing_(spacing) {
    // Fixed height together with height-for-width makes a parent layout give the grid just what
    // heightForWidth returns.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ResponsiveTileGrid::addTile(QWidget* tile) {
    tile->setParent(this);
    tiles_.push_back(tile);
    arrange();
    updateGeometry();
}

int ResponsiveTileGrid::heightForWidth(int width) const {
    if (tiles_.empty()) return 0;
    const int columns = std::max(1, columnsFor_(width));
    // Rounds up: 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows. At a tile height of 100 and a
    // spacing of 10 that makes 300 + 20 + 12 = 332.
    const int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
    return rows * tileHeightAt(width) + (rows - 1) * spacing_ + shadowRoom;
}

double ResponsiveTileGrid::tileWidthAt(int width) const {
    const int columns = std::max(1, columnsFor_(width));
    return (width - (columns - 1) * spacing_) / static_cast<double>(columns);
}

int ResponsiveTileGrid::tileHeightAt(int width) const {
    return tileHeightFor_(width, tileWidthAt(width));
}

QSize ResponsiveTileGrid::sizeHint() const {
    // Once laid out, the height its width needs: a hint for another width would give its column the
    // height of another number of rows.
    const int hintWidth = width() > 0 ? width() : 400;
    return {400, heightForWidth(hintWidth)};
}

void ResponsiveTileGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
    // Another number of columns needs another height: the parent layout asks again.
    const int columns = columnCount();
    const int height = tileHeight();
    // Asking for a new layout only on a real difference keeps a resize from setting off another
    // without end.
    if (columns != arrangedColumns_ || height != arrangedTileHeight_) {
        arrangedColumns_ = columns;
        arrangedTileHeight_ = height;
        updateGeometry();
    }
}

void ResponsiveTileGrid::arrange() {
    const int columns = std::max(1, columnsFor_(width()));
    const double tileWidth = tileWidthAt(width());
    const int tileHeight = tileHeightAt(width());
    for (std::size_t index = 0; index < tiles_.size(); ++index) {
        const int column = static_cast<int>(index) % columns;
        const int row = static_cast<int>(index) / columns;
        // Both edges are cut to whole pixels separately, so rounding doesn't add up along the row.
        // With 3 columns in 400 and a spacing of 10, the first tile spans 0 to 126 and the second
        // 136 to 263.
        const int left = static_cast<int>(column * (tileWidth + spacing_));
        const int right = static_cast<int>((column + 1) * tileWidth + column * spacing_);
        tiles_[index]->setGeometry(left, row * (tileHeight + spacing_), right - left, tileHeight);
        // setParent hides a widget, so a tile added to a visible grid needs this to appear.
        tiles_[index]->show();
    }
}

} // namespace morvik
