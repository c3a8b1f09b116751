#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <functional>

class QPainterPath;
class QVariantAnimation;

namespace morvik {

// A widget that can be tapped: with an action it shows the pointing hand, a hover and focus highlight
// and the tap ripple, and calls the action on a click or on Space or Enter while focused. Without an
// action it is inert.
class TappableSurface : public QWidget {
    Q_OBJECT

public:
    explicit TappableSurface(QWidget* parent = nullptr);
    ~TappableSurface() override;

    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(onTap_); }

protected:
    // Paints the highlight and the ripple in `color`, inside `shape`.
    void paintInk(QPainter& painter, const QPainterPath& shape, const QColor& color) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void tap();
    void startRipple(const QPointF& centre);
    void releaseRipple();

    std::function<void()> onTap_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool keyboardFocus_ = false;
    QPointF rippleCentre_;
    qreal rippleGrowth_ = 0;  // 0 to 1: the ripple's radius as a share of its full reach
    qreal rippleOpacity_ = 0; // 0 to 1
    QVariantAnimation* growth_;
    QVariantAnimation* fade_;
};

} // namespace morvik
