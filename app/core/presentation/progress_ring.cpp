/*
 * Draws an arc whose start angle is driven by a looping animation. The animation runs between
 * showEvent and hideEvent, so a hidden ring causes no repaints; each step stores angle_ and asks
 * for a new paint.
 */
#include "app/core/presentation/progress_ring.h"

#include "app/core/theme/animation_policy.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>

namespace morvik {

ProgressRing::ProgressRing(int diameter, double stroke, const QColor& color, QWidget* parent)
    : QWidget(parent), stroke_(stroke), color_(color), turn_(new QVariantAnimation(this)) {
    setFixedSize(diameter, diameter);
    turn_->setStartValue(0);
    turn_->setEndValue(360);
    turn_->setDuration(turnMs);
    turn_->setLoopCount(-1);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        angle_ = value.toInt();
        update();
    });
}

void ProgressRing::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With animations off angle_ keeps its last value, so the arc is still drawn but does not
    // move.
    if (AnimationPolicy::enabled()) turn_->start();
}

void ProgressRing::hideEvent(QHideEvent* event) {
    turn_->stop();
    QWidget::hideEvent(event);
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the stroke falls outside the path: a 40 px ring with a stroke of 4 follows a 36 px
    // circle and is not cut off at the widget's edge.
    const double inset = stroke_ / 2;
    painter.setPen(QPen(color_, stroke_, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise: the arc turns clockwise.
    painter.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, arcSpanDegrees * 16);
}

} // namespace morvik
