/*
 * Renders soft shadows for rounded boxes and applies them, with clip, outline, opacity, scale and
 * shift, to a painted source. A shadow starts as a small alpha mask that is blurred, then
 * stretched to full size and coloured. RoundedBoxShadow keeps the last image and falls back on a
 * list shared by all surfaces before rendering anew. SurfaceEffect::draw() uses that image beneath
 * the source pixmap, while RoundedBoxShadow::paint() serves callers that have a painter of their
 * own.
 */
#include "app/core/presentation/surface_effect.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace morvik {

namespace {

// One pass of a box blur over the rows (or, transposed, the columns) of an 8-bit alpha image.
void boxBlurPass(QImage& alpha, int radius, bool vertical) {
    const int length = vertical ? alpha.height() : alpha.width();
    const int lines = vertical ? alpha.width() : alpha.height();
    uchar* const bits = alpha.bits();
    const qsizetype rowStride = alpha.bytesPerLine();
    // `step` walks along a line and `lineStep` moves to the next; swapping them lets the same
    // loops blur columns.
    const qsizetype step = vertical ? rowStride : 1;
    const qsizetype lineStep = vertical ? 1 : rowStride;
    // The line is overwritten in place, yet the running sum must still subtract the values from
    // before the blur, hence the copy.
    std::vector<int> source(static_cast<std::size_t>(length));
    const int window = 2 * radius + 1;
    for (int line = 0; line < lines; ++line) {
        uchar* const first = bits + line * lineStep;
        for (int i = 0; i < length; ++i)
            source[static_cast<std::size_t>(i)] = first[i * step];
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length) sum += source[static_cast<std::size_t>(i)];
        for (int i = 0; i < length; ++i) {
            first[i * step] = static_cast<uchar>(sum / window);
            // Sliding the sum by one value out and one in keeps the cost per pixel the same for
            // every radius.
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

// The box a shadow is blurred for: no longer on a side than its corners and the blur's reach over them
// need, so that the middle line of the blur stands for every line of the straight run it is cut from.
double shadowBlurredLength(double length, double radius, double reach) {
    // With radius 8 and reach 13, 46 is needed, so a length of 300 is cut to 46. Only whole units
    // are taken off: 300.5 becomes 46.5 and keeps its fraction.
    const double needed = 2 * (radius + reach) + 4;
    return length <= needed ? length : length - std::floor(length - needed);
}

// Which line of a blurred image `blurred` lines long is drawn at line `at` of one `whole` lines long:
// the ends as they are, the middle line repeated between them.
int shadowSourceLine(int at, int whole, int blurred) {
    const int middle = blurred / 2;
    if (at < middle) return at;
    const int fromEnd = whole - at;
    return fromEnd <= blurred - middle - 1 ? blurred - fromEnd : middle;
}

uint shadowTimesCoverage(uint channel, uint coverage) {
    // Divides by 255 with rounding, using shifts only: 200 at coverage 128 gives 100, and 255 at
    // 255 stays 255.
    const uint product = channel * coverage + 128;
    return (product + (product >> 8)) >> 8;
}

// A shadow made lately.
struct SurfaceMadeShadow {
    QSizeF size;
    qreal ratio;
    double radius;
    SurfaceShadow shadow;
    QImage image;
};

// The shadows made lately by any surface, newest first, together no larger than `surfaceMadeShadowBytes`:
// the cards of a list, all of one size, make their shadow once between them, and a card built anew in place
// of another finds it ready. Widgets paint on the program's one thread, so the list needs no lock.
std::deque<SurfaceMadeShadow>& surfaceMadeShadows() {
    static std::deque<SurfaceMadeShadow> made;
    return made;
}
constexpr qsizetype surfaceMadeShadowBytes = 16 * 1024 * 1024;

void keepSurfaceShadow(SurfaceMadeShadow shadow) {
    std::deque<SurfaceMadeShadow>& made = surfaceMadeShadows();
    made.push_front(std::move(shadow));
    qsizetype bytes = 0;
    for (auto kept = made.begin(); kept != made.end(); ++kept) {
        bytes += kept->image.sizeInBytes();
        // The newest image stays even if it alone exceeds the limit. Otherwise the first entry to
        // pass it goes with all older ones: of 10, 5 and 3 MiB, the third brings the sum to 18 and
        // is dropped.
        if (bytes > surfaceMadeShadowBytes && kept != made.begin()) {
            made.erase(kept, made.end());
            break;
        }
    }
}

} // namespace

QImage roundedBoxShadowAlpha(const QSizeF& boxSize, double radius, double blur, qreal devicePixelRatio) {
    // The blur needs room on both sides, so a 100 by 40 box with blur 12 gets a 124 by 64 mask.
    const QSizeF logical = boxSize + QSizeF(2 * blur, 2 * blur);
    QImage alpha((logical * devicePixelRatio).toSize(), QImage::Format_Alpha8);
    alpha.setDevicePixelRatio(devicePixelRatio);
    alpha.fill(0);
    {
        // The inner scope ends the painter before the blur passes work on the image's bytes
        // directly.
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedBox(QRectF(QPointF(blur, blur), boxSize), radius), Qt::black);
    }
    // Three box passes each way come close to a Gaussian of about half the blur.
    const int pass = surfaceBlurPassRadius(blur, devicePixelRatio);
    for (int round = 0; round < 3; ++round) {
        boxBlurPass(alpha, pass, false);
        boxBlurPass(alpha, pass, true);
    }
    return alpha;
}

int surfaceBlurPassRadius(double blur, qreal devicePixelRatio) {
    // Counted in device pixels: blur 12 gives 4 at ratio 1 and 8 at ratio 2. The minimum of 1
    // means that even a blur of 0 softens the edge slightly.
    return std::max(1, static_cast<int>(std::lround(blur * devicePixelRatio / 3.0)));
}

QImage roundedBoxShadow(const QSizeF& boxSize, double radius, const SurfaceShadow& shadow, qreal devicePixelRatio) {
    // Each of the three passes spreads by one pass radius, so together they reach three; dividing
    // by the ratio returns to logical units, and 1 is added as slack.
    const double reach = 3.0 * surfaceBlurPassRadius(shadow.blur, devicePixelRatio) / devicePixelRatio + 1;
    const QSizeF blurredBox(shadowBlurredLength(boxSize.width(), radius, reach),
                            shadowBlurredLength(boxSize.height(), radius, reach));
    // Only the shortened box is blurred, which keeps large surfaces cheap. At ratio 1, a 300 by 80
    // box with radius 8 and blur 12 is blurred as 46 by 46, a 70 by 70 mask, then stretched to 324
    // by 104.
    const QImage blurred = roundedBoxShadowAlpha(blurredBox, radius, shadow.blur, devicePixelRatio);
    const QSizeF logical = boxSize + QSizeF(2 * shadow.blur, 2 * shadow.blur);
    QImage image((logical * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // With the colour premultiplied first, scaling all four channels by the same coverage yields
    // valid premultiplied pixels.
    const QRgb colour = qPremultiply(shadow.color.rgba());
    std::vector<int> sourceColumns(static_cast<std::size_t>(image.width()));
    for (int x = 0; x < image.width(); ++x)
        sourceColumns[static_cast<std::size_t>(x)] = shadowSourceLine(x, image.width(), blurred.width());
    for (int y = 0; y < image.height(); ++y) {
        const uchar* from = blurred.constScanLine(shadowSourceLine(y, image.height(), blurred.height()));
        auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const uint coverage = from[sourceColumns[static_cast<std::size_t>(x)]];
            to[x] = qRgba(
                int(shadowTimesCoverage(qRed(colour), coverage)), int(shadowTimesCoverage(qGreen(colour), coverage)),
                int(shadowTimesCoverage(qBlue(colour), coverage)), int(shadowTimesCoverage(qAlpha(colour), coverage)));
        }
    }
    return image;
}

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
    const std::deque<SurfaceMadeShadow>& made = surfaceMadeShadows();
    const auto same = std::find_if(made.begin(), made.end(), [&](const SurfaceMadeShadow& shadowMade) {
        return shadowMade.size == boxSize && shadowMade.ratio == devicePixelRatio && shadowMade.radius == radius &&
               shadowMade.shadow == shadow;
    });
    // A hit does not move the entry forward, so images leave the list by when they were made, not
    // by when they were last used. Copying a QImage shares its pixels, so this surface keeps its
    // image even after the list drops it.
    if (same != made.end()) {
        image_ = same->image;
        return image_;
    }
    image_ = roundedBoxShadow(boxSize, radius, shadow, devicePixelRatio);
    keepSurfaceShadow({boxSize, devicePixelRatio, radius, shadow, image_});
    return image_;
}

void RoundedBoxShadow::paint(QPainter& painter, const QRectF& box, double radius, const SurfaceShadow& shadow) {
    if (shadow.color.alpha() == 0 || box.isEmpty()) return;
    const QImage& shadowImage = image(box.size(), radius, shadow, painter.device()->devicePixelRatioF());
    // The image carries a margin of `blur` around the box, so its corner lies that far up and left
    // of the shadow's box.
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
    // Opacity plays no part in boundingRectFor(), so a repaint is enough; a new shadow or shift
    // must also renew the bounds.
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
        // A 100 by 40 rectangle at the origin with blur 12 and offset (0, 4) grows to span -12 to
        // 112 across and -8 to 56 down. A shift of 0.5 then adds 20 at the bottom.
        bounds |= rect.translated(shadow_.offset).adjusted(-reach, -reach, reach, reach);
    }
    if (shift_ > 0) bounds |= bounds.translated(0, rect.height() * shift_);
    return bounds;
}

void SurfaceEffect::draw(QPainter* painter) {
    if (opacity_ <= 0) return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QRectF box = source.marginsRemoved(QMarginsF(shape_.inset));
    // With nothing to add or change, the source is drawn directly, without the detour through a
    // pixmap.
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
    // The last transform applies first: the centre moves to the origin, scaling happens around it,
    // then it moves back with the shift added, a fraction of the source's height.
    painter->translate(centre.x(), centre.y() + source.height() * shift_);
    painter->scale(scale_, scale_);
    painter->translate(-centre);

    // Drawn before the clip is set, which would otherwise cut off the shadow outside the box.
    if (shadow_.color.alpha() > 0 && !box.isEmpty()) {
        const QImage& image = shadowImage_.image(box.size(), shape_.radius, shadow_, content.devicePixelRatio());
        painter->drawImage(box.topLeft() + shadow_.offset - QPointF(shadow_.blur, shadow_.blur), image);
    }
    const QPainterPath shape = roundedBox(box, shape_.radius);
    if (shape_.clip) painter->setClipPath(shape);
    painter->drawPixmap(offset, content);
    painter->setClipping(false);
    if (shape_.outline.alpha() > 0) {
        // Insetting by half the width keeps the stroke inside the box. Radius 12 with a width of 2
        // is drawn at radius 11, so the outer edge still curves at 12; the lower bound of 0 covers
        // outlines wider than twice the radius.
        const double half = shape_.outlineWidth / 2;
        const QRectF edge = box.adjusted(half, half, -half, -half);
        painter->setPen(QPen(shape_.outline, shape_.outlineWidth));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(edge, std::max(0.0, shape_.radius - half), std::max(0.0, shape_.radius - half));
    }
    painter->restore();
}

} // namespace morvik
