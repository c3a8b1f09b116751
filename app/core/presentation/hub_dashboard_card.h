#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <functional>

namespace morvik {

struct HubDashboardCardOptions {
    QString title{};
    QString icon{}; // a Material icon name
    std::function<void()> onTap{};
    // The tile's width: the hub's 160, or the front desks' wider action tiles.
    int width = 160;
};

// The tile of the feature hub screens: 160 (or its options' width) by 120 with a thin border in the divider colour and
// corner radius 12; centred, the icon in the primary colour above the bold title.
class HubDashboardCard final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr int tileWidth = 160;
    static constexpr int wideTileWidth = 180;
    static constexpr int tileHeight = 120;
    static constexpr double radius = 12;
    static constexpr int iconSize = 36;
    static constexpr int maxTitleLines = 2;
    // Between tiles in their wrapping row.
    static constexpr int spacing = 16;

    explicit HubDashboardCard(HubDashboardCardOptions options, QWidget* parent = nullptr);

    const HubDashboardCardOptions& options() const { return options_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HubDashboardCardOptions options_;
};

} // namespace morvik
