#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QObject>

class QAbstractAnimation;
class QWidget;

namespace morvik {

class SurfaceEffect;

// How a widget enters: after a delay it fades in, and it moves from a downward shift (a fraction of
// its height) and grows from a scale to rest.
struct EntranceMotion {
    int delayMs = 0;
    int fadeMs = 0;
    QEasingCurve fadeCurve = QEasingCurve::Linear;
    int moveMs = 0;
    QEasingCurve moveCurve = QEasingCurve::Linear;
    double fromShift = 0;
    double fromScale = 1;
};

// Runs a widget's entrance through its SurfaceEffect once, when the widget is first shown. With
// animations off the widget appears at rest at once.
class EntranceAnimation final : public QObject {
    Q_OBJECT

public:
    EntranceAnimation(QWidget& target, SurfaceEffect& effect, const EntranceMotion& entrance);

    // The running entrance (null before the first show and when animations were off).
    QAbstractAnimation* animation() const { return animation_; }
    bool hasStarted() const { return started_; }

Q_SIGNALS:
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void start();
    void settle();

    SurfaceEffect& effect_;
    EntranceMotion entrance_;
    QAbstractAnimation* animation_ = nullptr;
    bool started_ = false;
};

} // namespace morvik
