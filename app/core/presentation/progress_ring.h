#pragma once

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QVariantAnimation;

namespace morvik {

// An indeterminate progress ring: a three-quarter arc that turns while the ring is shown (it stands
// still when animations are off).
class ProgressRing final : public QWidget {
    Q_OBJECT

public:
    static constexpr int turnMs = 1000;
    static constexpr int arcSpanDegrees = 270;

    ProgressRing(int diameter, double stroke, const QColor& color, QWidget* parent = nullptr);

    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double stroke_;
    QColor color_;
    int angle_ = 0;
    QVariantAnimation* turn_;
};

} // namespace morvik
