#pragma once

#include "app/core/presentation/tappable_surface.h"

#include <QtCore/QMargins>

#include <functional>
#include <optional>

namespace morvik {

class SurfaceEffect;
struct SurfaceShadow;

struct MorvikCardOptions {
    // Around the child inside the card; 16 on every side when absent.
    std::optional<QMargins> padding{};
    std::function<void()> onTap{};
    // Around the card; none when absent.
    std::optional<QMargins> margin{};
    // A gold outline marks the card.
    bool highlighted = false;
};

// The common card: a rounded box in the surface colour with a thin outline and a soft shadow, holding
// one child clipped to its shape. With an action the whole card can be tapped.
class MorvikCard final : public TappableSurface {
    Q_OBJECT

public:
    static constexpr double radius = 16;

    explicit MorvikCard(QWidget* child, MorvikCardOptions options = {}, QWidget* parent = nullptr);

    QWidget* child() const { return child_; }
    bool isHighlighted() const { return options_.highlighted; }
    void setHighlighted(bool highlighted);
    // The outline colour for the current theme and highlight.
    QColor outlineColor() const;

    // The outline and shadow of a card in the current theme, for a card painted in place of the widget.
    static QColor outlineColorFor(bool highlighted);
    static SurfaceShadow shadow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();
    QRectF box() const;

    QWidget* child_;
    MorvikCardOptions options_;
    SurfaceEffect* surface_;
};

} // namespace morvik
