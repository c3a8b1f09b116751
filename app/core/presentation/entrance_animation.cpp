/*
 * Plays a widget's fade, shift and growth once by animating its effect, triggered by the first
 * Show event the filter sees. The constructor sets the starting values, start() builds and runs
 * the animations, and settle() sets the resting values and emits finished(), with or without
 * animation.
 */
#include "app/core/presentation/entrance_animation.h"

#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/animation_policy.h"

#include <QtCore/QEvent>
#include <QtCore/QParallelAnimationGroup>
#include <QtCore/QPauseAnimation>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QSequentialAnimationGroup>
#include <QtWidgets/QWidget>

namespace morvik {

EntranceAnimation::EntranceAnimation(QWidget& target, SurfaceEffect& effect, const EntranceMotion& entrance)
    : QObject(&target), effect_(effect), entrance_(entrance) {
    // At its starting point from the first paint, so nothing flashes at rest before the entrance.
    if (AnimationPolicy::enabled()) {
        effect_.setOpacity(0);
        effect_.setScale(entrance_.fromScale);
        effect_.setShift(entrance_.fromShift);
    }
    // Create this before the widget is shown: until a Show event arrives, the effect stays at its
    // starting values.
    target.installEventFilter(this);
}

bool EntranceAnimation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && !started_) start();
    return QObject::eventFilter(watched, event);
}

void EntranceAnimation::start() {
    started_ = true;
    // Asked again because the policy may have changed since construction; settle() then undoes the
    // hidden start. finished() is emitted within the Show event here, so connect to it beforehand.
    if (!AnimationPolicy::enabled()) {
        settle();
        return;
    }
    auto* moves = new QParallelAnimationGroup;
    const auto animate = [this, moves](const char* property, double from, double to, int duration,
                                       const QEasingCurve& curve) {
        // Properties are found by name, so these strings must match those of SurfaceEffect.
        auto* step = new QPropertyAnimation(&effect_, property);
        step->setStartValue(from);
        step->setEndValue(to);
        step->setDuration(duration);
        step->setEasingCurve(curve);
        moves->addAnimation(step);
    };
    animate("opacity", 0, 1, entrance_.fadeMs, entrance_.fadeCurve);
    if (entrance_.fromShift != 0) animate("shift", entrance_.fromShift, 0, entrance_.moveMs, entrance_.moveCurve);
    if (entrance_.fromScale != 1) animate("scale", entrance_.fromScale, 1, entrance_.moveMs, entrance_.moveCurve);

    auto* entrance = new QSequentialAnimationGroup(this);
    // The pause precedes both moves, which then run together: delay 100, fade 200 and move 300 end
    // after 400 ms.
    if (entrance_.delayMs > 0) entrance->addPause(entrance_.delayMs);
    entrance->addAnimation(moves);
    connect(entrance, &QAbstractAnimation::finished, this, &EntranceAnimation::settle);
    animation_ = entrance;
    entrance->start();
}

void EntranceAnimation::settle() {
    effect_.setOpacity(1);
    effect_.setScale(1);
    effect_.setShift(0);
    Q_EMIT finished();
}

} // namespace morvik
