#pragma once

#include <QtWidgets/QWidget>

#include <functional>
#include <vector>

namespace morvik {

// Tiles of one height in a grid whose number of columns follows the width it is given; every tile of a
// row is equally wide, `spacing` apart in both directions. Below the last row it keeps room for the
// tiles' shadows, which would otherwise be cut at its edge.
class ResponsiveTileGrid final : public QWidget {
    Q_OBJECT

public:
    static constexpr int shadowRoom = 12;

    using ColumnsForWidth = std::function<int(double width)>;

    // A tile's height from the grid's width and the tile's own.
    using TileHeightFor = std::function<int(double gridWidth, double tileWidth)>;

    ResponsiveTileGrid(ColumnsForWidth columnsFor, int tileHeight, int spacing, QWidget* parent = nullptr);
    // Tiles whose height follows their width (a fixed ratio, or one that changes at a breakpoint).
    ResponsiveTileGrid(ColumnsForWidth columnsFor, TileHeightFor tileHeightFor, int spacing, QWidget* parent = nullptr);

    // Takes ownership.
    void addTile(QWidget* tile);
    const std::vector<QWidget*>& tiles() const { return tiles_; }
    int columnCount() const { return columnsFor_(width()); }
    // The height of each tile at the grid's present width.
    int tileHeight() const { return tileHeightAt(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    double tileWidthAt(int width) const;
    int tileHeightAt(int width) const;

    ColumnsForWidth columnsFor_;
    TileHeightFor tileHeightFor_;
    int spacing_;
    std::vector<QWidget*> tiles_;
    int arrangedColumns_ = 0;
    int arrangedTileHeight_ = 0;
};

} // namespace morvik
