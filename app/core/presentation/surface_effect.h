#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointF>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QGraphicsEffect>

namespace morvik {

// The soft shadow under a rounded box.
struct SurfaceShadow {
    QColor color = Qt::transparent;
    double blur = 0;
    QPointF offset;

    bool operator==(const SurfaceShadow&) const = default;
};

// The rounded box a surface widget draws, inside its rect less `inset` (its outer margin).
struct SurfaceShape {
    QMargins inset;
    double radius = 0;
    // Drawn over the content, so content clipped to the corners keeps a clean edge.
    QColor outline = Qt::transparent;
    double outlineWidth = 1;
    // Whether the content (child widgets too) is clipped to the rounded box.
    bool clip = false;

    bool operator==(const SurfaceShape&) const = default;
};

// The blur of a rounded box `boxSize` large with `blur` room on every side, as 8-bit alpha.
QImage roundedBoxShadowAlpha(const QSizeF& boxSize, double radius, double blur, qreal devicePixelRatio);
// The radius of each of the three box passes each way that make a blur.
int surfaceBlurPassRadius(double blur, qreal devicePixelRatio);
// The same blur in the shadow's colour. Only a box as large as the corners need is blurred, and its
// middle lines are repeated along the straight runs, so a whole screen's card costs what a small one does.
QImage roundedBoxShadow(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow, qreal devicePixelRatio);

// The soft shadow of a rounded box as an image, made anew only when the box's size, its radius, the shadow
// or the pixel ratio change.
class RoundedBoxShadow {
public:
    const QImage& image(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow, qreal devicePixelRatio);
    // Whether image() would hand back the image made last, unchanged.
    bool holds(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow, qreal devicePixelRatio) const;
    // Draws the shadow of `box` (in logical pixels) with `painter`.
    void paint(QPainter& painter, const QRectF& box, double radius, const SurfaceShadow& shadow);

private:
    QImage image_;
    QSizeF size_;
    double radius_ = -1;
    SurfaceShadow shadow_;
};

// Draws a widget as a raised surface: a soft shadow outside its box, the widget (children included)
// clipped to the rounded box with its outline on top, and the entrance of the widget: its opacity, its
// scale about the centre and a downward shift as a fraction of its height.
class SurfaceEffect final : public QGraphicsEffect {
    Q_OBJECT
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
    Q_PROPERTY(qreal scale READ scale WRITE setScale)
    Q_PROPERTY(qreal shift READ shift WRITE setShift)

public:
    explicit SurfaceEffect(QObject* parent = nullptr);

    void setShadow(const SurfaceShadow& shadow);
    void setShape(const SurfaceShape& shape);
    const SurfaceShadow& shadow() const { return shadow_; }
    const SurfaceShape& shape() const { return shape_; }

    qreal opacity() const { return opacity_; }
    qreal scale() const { return scale_; }
    qreal shift() const { return shift_; }
    void setOpacity(qreal opacity);
    void setScale(qreal scale);
    void setShift(qreal shift);

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    SurfaceShadow shadow_;
    SurfaceShape shape_;
    qreal opacity_ = 1;
    qreal scale_ = 1;
    qreal shift_ = 0;
    RoundedBoxShadow shadowImage_;
};

} // namespace morvik
