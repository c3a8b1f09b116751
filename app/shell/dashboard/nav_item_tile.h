#pragma once

#include "app/shell/dashboard/nav_destination.h"
#include "app/core/presentation/tappable_surface.h"

namespace morvik {

// One sidebar destination: its icon and, when expanded, its label with a marker at the left edge. A
// selected tile is tinted and outlined in gold; a hovered one is lightly highlighted. Collapsed, it shows
// the icon alone with the label as tooltip.
class NavItemTile final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr int tileHeight = 44;
    static constexpr QSize markerSize{3, 18};

    NavItemTile(NavDestination destination, bool selected, bool collapsed, std::function<void()> onTap,
                QWidget* parent = nullptr);

    const NavDestination& destination() const { return destination_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isCollapsed() const { return collapsed_; }
    // The icon shown now: the selected icon while selected.
    const QString& shownIcon() const { return selected_ ? destination_.selectedIcon : destination_.icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    NavDestination destination_;
    bool selected_;
    bool collapsed_;
};

} // namespace morvik
