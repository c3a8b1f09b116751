#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <functional>

namespace morvik {

class EntranceAnimation;
class SurfaceEffect;

struct KpiCardOptions {
    QString title{}; // the figure's name
    QString value{};
    QString icon{}; // a Material icon name
    QColor color{}; // the accent; the theme's primary colour when not valid
    QString trendText{};
    bool trendUp = true;
    QString subtitle{};
    bool highlighted = false;
    std::function<void()> onTap{};
    int entranceDelayMs = 0;
};

// The common key-figure tile: an icon in a tinted square and an optional trend pill above the value,
// the figure's name and a subtitle. Below 120 pixels of height it turns compact (smaller icon and value,
// no subtitle). It fades and slides in once when first shown, after its entrance delay.
class KpiCard final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr double radius = 18;
    static constexpr int compactBelow = 120;
    static constexpr int fadeMs = 450;
    static constexpr int slideMs = 400;
    static constexpr double slideFrom = 0.06;

    explicit KpiCard(KpiCardOptions options, QWidget* parent = nullptr);

    const KpiCardOptions& options() const { return options_; }
    // New figures (a dashboard's refresh) without a second entrance.
    void setOptions(KpiCardOptions options);

    bool isCompact() const { return height() > 0 && height() < compactBelow; }
    bool showsSubtitle() const { return !isCompact() && !options_.subtitle.isEmpty(); }
    QColor accentColor() const;
    // The size of the tinted square around the icon, and of the icon.
    int iconBoxSize() const;
    int iconSize() const;
    QFont valueFont() const;
    EntranceAnimation* entrance() const { return entrance_; }
    SurfaceEffect* surface() const { return surface_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    void paintTrend(QPainter& painter, const QRectF& row) const;
    QFont titleFont() const;
    QFont subtitleFont() const;

    KpiCardOptions options_;
    SurfaceEffect* surface_;
    EntranceAnimation* entrance_;
};

} // namespace morvik
