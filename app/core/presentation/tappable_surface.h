#pragma once

#include <QtCore/QPointF>
#include <QtWidgets/QWidget>

#include <functional>

class QPainterPath;
class QTimer;
class QVariantAnimation;

namespace morvik {

// A widget that can be tapped: with an action it shows the pointing hand, a hover and focus highlight
// and the tap ripple, and calls the action on a click or on Space or Enter while focused. Without an
// action it is inert.
// A second action, the long press, runs instead of the tap when the press is held for `holdMs` (at once,
// while still held) or when the click comes with Ctrl, the desktop's way to add to a selection.
class TappableSurface : public QWidget {
    Q_OBJECT

public:
    static constexpr int holdMs = 500;

    explicit TappableSurface(QWidget* parent = nullptr);
    ~TappableSurface() override;

    void setOnTap(std::function<void()> onTap);
    bool isTappable() const { return static_cast<bool>(onTap_); }
    void setOnLongPress(std::function<void()> onLongPress);
    bool hasLongPress() const { return static_cast<bool>(onLongPress_); }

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
    void longPress();
    void startRipple(const QPointF& centre);
    void releaseRipple();

    std::function<void()> onTap_;
    std::function<void()> onLongPress_;
    QTimer* hold_;
    quint64 pressedAt_ = 0; // the press event's timestamp
    bool heldDone_ = false; // the long press of this press has run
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
