#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <functional>

namespace morvik {

// A rounded tile in the theme's primary container colour with a large icon over its bold, centred title;
// tapping it runs the action. The entries of the certificate and identity card dashboards.
class PrimaryContainerTile final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr int tileWidth = 180;
    static constexpr int tileHeight = 130;
    static constexpr int iconSize = 44;
    static constexpr double radius = 12;

    PrimaryContainerTile(const QString& title, const QString& icon, std::function<void()> onTap,
                         QWidget* parent = nullptr);

    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

} // namespace morvik
