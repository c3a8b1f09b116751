#include "app/core/presentation/surface_effect.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace morvik {

namespace {

// One pass of a box blur over the rows (or, transposed, the columns) of an 8-bit alpha image.
void boxBlurPass(QImage& alpha, int radius, bool vertical) {
    const int length = vertical ? alpha.height() : alpha.width();
    const int lines = vertical ? alpha.width() : alpha.height();
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        const auto at = [&](int i) -> uchar& { return vertical ? alpha.scanLine(i)[line] : alpha.scanLine(line)[i]; };
        for (int i = 0; i < length; ++i)
            source[static_cast<std::size_t>(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length) sum += source[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<uchar>(sum / window);
            const int leaving = i - radius, entering = i + radius + 1;
            if (leaving >= 0) sum -= source[static_cast<std::size_t>(leaving)];
            if (entering < length) sum += source[static_cast<std::size_t>(entering)];
        }
    }
}

QPainterPath roundedBox(const QRectF& box, double radius) {
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    return path;
}

} // namespace

bool RoundedBoxShadow::holds(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow,
                             qreal devicePixelRatio) const {
    return !image_.isNull() && size_ == boxSize * devicePixelRatio && radius_ == radius && shadow_ == shadow;
}

const QImage& RoundedBoxShadow::image(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow,
                                      qreal devicePixelRatio) {
    if (holds(boxSize, radius, shadow, devicePixelRatio)) return image_;
    size_ = boxSize * devicePixelRatio;
    radius_ = radius;
    shadow_ = shadow;
    const double blur = shadow.blur;
    const QSizeF logical = boxSize + QSizeF(2 * blur, 2 * blur);
    QImage alpha((logical * devicePixelRatio).toSize(), QImage::Format_Alpha8);
    alpha.setDevicePixelRatio(devicePixelRatio);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedBox(QRectF(QPointF(blur, blur), boxSize), radius), Qt::black);
    }
    // Three box passes each way come close to a Gaussian of about half the blur.
    const int passRadius = std::max(1, static_cast<int>(std::lround(blur * devicePixelRatio / 3.0)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(alpha, passRadius, false);
        boxBlurPass(alpha, passRadius, true);
    }
    image_ = QImage(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(devicePixelRatio);
    image_.fill(shadow.color);
    QPainter painter(&image_);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(QPointF(0, 0), alpha);
    return image_;
}

void RoundedBoxShadow::paint(QPainter& painter, const QRectF& box, double radius, const SurfaceShadow& shadow) {
    if (shadow.color.alpha() == 0 || box.isEmpty()) return;
    const QImage& shadowImage = image(box.size(), radius, shadow, painter.device()->devicePixelRatioF());
    painter.drawImage(box.topLeft() + shadow.offset - QPointF(shadow.blur, shadow.blur), shadowImage);
}

SurfaceEffect::SurfaceEffect(QObject* parent) : QGraphicsEffect(parent) {}

void SurfaceEffect::setShadow(const SurfaceShadow& shadow) {
    if (shadow == shadow_) return;
    shadow_ = shadow;
    updateBoundingRect();
    update();
}

void SurfaceEffect::setShape(const SurfaceShape& shape) {
    if (shape == shape_) return;
    shape_ = shape;
    updateBoundingRect();
    update();
}

void SurfaceEffect::setOpacity(qreal opacity) {
    opacity_ = opacity;
    update();
}

void SurfaceEffect::setScale(qreal scale) {
    scale_ = scale;
    update();
}

void SurfaceEffect::setShift(qreal shift) {
    shift_ = shift;
    updateBoundingRect();
    update();
}

QRectF SurfaceEffect::boundingRectFor(const QRectF& rect) const {
    QRectF bounds = rect;
    if (shadow_.color.alpha() > 0) {
        const double reach = shadow_.blur;
        bounds |= rect.translated(shadow_.offset).adjusted(-reach, -reach, reach, reach);
    }
    if (shift_ > 0) bounds |= bounds.translated(0, rect.height() * shift_);
    return bounds;
}

void SurfaceEffect::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QRectF box = source.marginsRemoved(QMarginsF(shape_.inset));
    const bool plain = shadow_.color.alpha() == 0 && !shape_.clip && shape_.outline.alpha() == 0 && opacity_ >= 1 &&
                       scale_ == 1 && shift_ == 0;
    if (plain) {
        drawSource(painter);
        return;
    }

    QPoint offset;
    const QPixmap content = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(painter->opacity() * opacity_);
    const QPointF centre = source.center();
    painter->translate(centre.x(), centre.y() + source.height() * shift_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);

    if (shadow_.color.alpha() > 0 && !box.isEmpty()) {
        const QImage& image = shadowImage_.image(box.size(), shape_.radius, shadow_, content.devicePixelRatio());
        painter->drawImage(box.topLeft() + shadow_.offset - QPointF(shadow_.blur, shadow_.blur), image);
    }
    const QPainterPath shape = roundedBox(box, shape_.radius);
    if (shape_.clip) painter->setClipPath(shape);
    painter->drawPixmap(offset, content);
    painter->setClipping(false);
    if (shape_.outline.alpha() > 0) {
        const double half = shape_.outlineWidth / 2;
        const QRectF edge = box.adjusted(half, half, -half, -half);
        painter->setPen(QPen(shape_.outline, shape_.outlineWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edge, std::max(0.0, shape_.radius - half), std::max(0.0, shape_.radius - half));
    }
    painter->restore();
}

} // namespace morvik
