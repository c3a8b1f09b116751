#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <functional>

namespace morvik {

// A rounded tile in the theme's primary container colour with a large icon over its bold, centred title;
// tapping it runs the action. The entries of the admission, certificate and identity card dashboards.
class PrimaryContainerTile final : public TappableSurface {
    Q_OBJECT

public:
    struct Size {
        int width = 180;
        int height = 130;
        int icon = 44;
    };
    static constexpr double radius = 12;

    PrimaryContainerTile(const QString& title, const QString& icon, std::function<void()> onTap, Size size,
                         QWidget* parent = nullptr);
    PrimaryContainerTile(const QString& title, const QString& icon, std::function<void()> onTap,
                         QWidget* parent = nullptr)
        : PrimaryContainerTile(title, icon, std::move(onTap), Size{}, parent) {}

    const QString& title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
};

} // namespace morvik
