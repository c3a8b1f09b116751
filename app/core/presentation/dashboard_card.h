#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <functional>

namespace morvik {

class SurfaceEffect;

struct DashboardCardOptions {
    QString title{};
    QString icon{}; // a Material icon name
    QColor color{};
    std::function<void()> onTap{};
};

// A dashboard tile: a raised rounded card with a 6-pixel left border in the tile's colour and, centred,
// its icon in that colour above its title (at most 3 lines).
class DashboardCard final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr double radius = 16;
    static constexpr int stripeWidth = 6;
    static constexpr int iconSize = 40;
    static constexpr int maxTitleLines = 3;

    explicit DashboardCard(DashboardCardOptions options, QWidget* parent = nullptr);

    const DashboardCardOptions& options() const { return options_; }
    QStringList titleLines() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    QFont titleFont() const;

    DashboardCardOptions options_;
    SurfaceEffect* surface_;
};

} // namespace morvik
