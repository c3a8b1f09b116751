/*
 * Turns mouse, keyboard and focus events into a tap or a long press, and into the wash and ripple
 * that paintInk draws. A press starts both the ripple and the hold timer; the timeout or the
 * release, whichever comes first, settles which action runs, and heldDone_ keeps one press from
 * acting twice. The event handlers and the two animations only change state and ask for a repaint,
 * while paintInk only reads that state. Actions run after the handler's own bookkeeping, so
 * nothing touches the members once they return.
 */
#include "app/core/presentation/tappable_surface.h"

#include "app/core/theme/animation_policy.h"
#include "app/core/theme/theme_palette.h"

#include <QtCore/QTimer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
constexpr int rippleGrowMs = 300;
constexpr int rippleFadeMs = 250;
constexpr double hoverOpacity = 0.04;
constexpr double focusOpacity = 0.10;
constexpr double pressOpacity = 0.10;
constexpr double rippleOpacity = 0.12;
} // namespace

TappableSurface::TappableSurface(QWidget* parent)
    : QWidget(parent), hold_(new QTimer(this)), growth_(new QVariantAnimation(this)),
      fade_(new QVariantAnimation(this)) {
    hold_->setSingleShot(true);
    hold_->setInterval(holdMs);
    connect(hold_, &QTimer::timeout, this, [this] {
        if (!pressed_ || heldDone_) return;
        // Set before the action runs: should the action open an event loop, a release arriving
        // there already finds this press spent.
        heldDone_ = true;
        longPress();
    });
    growth_->setStartValue(0.0);
    growth_->setEndValue(1.0);
    growth_->setEasingCurve(QEasingCurve::OutCubic);
    connect(growth_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        rippleGrowth_ = value.toReal();
        update();
    });
    fade_->setStartValue(1.0);
    fade_->setEndValue(0.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        rippleOpacity_ = value.toReal();
        update();
    });
}

TappableSurface::~TappableSurface() = default;

void TappableSurface::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    // Cursor, focus and hover follow the tap action alone; a surface with just a long press keeps
    // the arrow and takes no focus.
    setCursor(onTap_ ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(onTap_ ? Qt::StrongFocus : Qt::NoFocus);
    setAttribute(Qt::WA_Hover, static_cast<bool>(onTap_));
    update();
}

void TappableSurface::setOnLongPress(std::function<void()> onLongPress) {
    onLongPress_ = std::move(onLongPress);
    // If the timer ran on, its timeout would still set heldDone_, and the release would then skip
    // the tap although no long press had run.
    if (!onLongPress_) hold_->stop();
}

// The strongest highlight wins instead of adding up: hovered and focused gives 0.10, not 0.14. The
// press wash applies only with animations off, when startRipple draws nothing to show the press.
void TappableSurface::paintInk(QPainter& painter, const QPainterPath& shape, const QColor& color) const {
    if (!onTap_) return;
    double wash = 0;
    if (hovered_) wash = hoverOpacity;
    if (keyboardFocus_) wash = std::max(wash, focusOpacity);
    if (pressed_ && !AnimationPolicy::enabled()) wash = std::max(wash, pressOpacity);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Intersecting keeps a clip the caller has already set; save and restore confine the change to
    // this method.
    painter.setClipPath(shape, Qt::IntersectClip);
    if (wash > 0) painter.fillPath(shape, withOpacity(color, wash));
    if (rippleOpacity_ > 0 && rippleGrowth_ > 0) {
        const QRectF bounds = shape.boundingRect();
        // No point of the bounds is farther from another than the diagonal, so the full ripple
        // covers the shape wherever the press fell. Bounds of 30 by 40 give a reach of 50, and
        // half growth a radius of 25.
        const double reach = std::hypot(bounds.width(), bounds.height());
        const double radius = reach * rippleGrowth_;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(color, rippleOpacity * rippleOpacity_));
        painter.drawEllipse(rippleCentre_, radius, radius);
    }
    painter.restore();
}

void TappableSurface::mousePressEvent(QMouseEvent* event) {
    if ((!onTap_ && !onLongPress_) || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    heldDone_ = false;
    pressedAt_ = event->timestamp();
    if (onLongPress_) hold_->start();
    startRipple(event->position());
    update();
}

void TappableSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    hold_->stop();
    releaseRipple();
    update();
    if (heldDone_) return; // the held press has had its action
    // A press dragged out of the surface before release is no tap.
    if (!rect().contains(event->position().toPoint())) return;
    // The timer may not have had its turn (a busy loop, events delivered in one go): the events' own
    // times tell how long the press was held.
    const bool held = event->timestamp() >= pressedAt_ + holdMs;
    // The limit itself counts as held: pressed at 1000 ms, a release at 1500 is a long press and
    // one at 1499 a tap. Without a long press action, even a long hold ends as a tap.
    if (onLongPress_ && (held || event->modifiers().testFlag(Qt::ControlModifier))) {
        longPress();
        return;
    }
    tap();
}

void TappableSurface::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (onTap_ && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        startRipple(rect().center());
        releaseRipple();
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TappableSurface::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void TappableSurface::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void TappableSurface::focusInEvent(QFocusEvent* event) {
    const Qt::FocusReason reason = event->reason();
    // Focus gained by a click shows no highlight; only moving with Tab or Shift+Tab does.
    keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TappableSurface::focusOutEvent(QFocusEvent* event) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}

// The local copy keeps the callable alive while it runs, even if it replaces onTap_ or destroys
// this object.
void TappableSurface::tap() {
    // The action may remove this surface; it is called last.
    const auto action = onTap_;
    if (action) action();
}

void TappableSurface::longPress() {
    const auto action = onLongPress_;
    if (action) action();
}

void TappableSurface::startRipple(const QPointF& centre) {
    if (!AnimationPolicy::enabled()) return;
    rippleCentre_ = centre;
    // A fade left running from the last tap would go on dimming the new ripple, so it stops before
    // the opacity returns to 1. Growth is stopped too, because start() does nothing on a running
    // animation.
    fade_->stop();
    rippleOpacity_ = 1;
    growth_->stop();
    growth_->setDuration(rippleGrowMs);
    growth_->start();
}

// Growth carries on during the fade. After a quick tap the fade ends at 250 ms, before the 300 ms
// of growth, and the zero opacity then keeps paintInk from drawing the ripple.
void TappableSurface::releaseRipple() {
    if (!AnimationPolicy::enabled()) return;
    fade_->setDuration(rippleFadeMs);
    fade_->start();
}

} // namespace morvik
