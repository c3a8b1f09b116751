/*
 * Paints a checkable button as a switch from its checked and enabled state and the theme of the
 * moment. The base class keeps the state and handles clicks, and a theme change asks for a
 * repaint.
 */
#include "app/core/presentation/widgets/toggle_switch.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QPainter>

namespace morvik {

ToggleSwitch::ToggleSwitch(bool on, QWidget* parent) : QAbstractButton(parent) {
    // Has to come before `setChecked`, which Qt ignores on a button that is not checkable.
    setCheckable(true);
    setChecked(on);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = track.height() / 2;
    painter.setPen(isChecked() ? Qt::NoPen : QPen(theme.colors.outline, 1.5));
    painter.setBrush(isChecked() ? theme.colors.primary : theme.colors.surfaceContainerHighest);
    painter.drawRoundedRect(track, radius, radius);

    const double thumb = track.height() - 6;
    // At 44 by 24 the track is 42 by 22 and the thumb 16 wide: x is 43 - 3 - 16 = 24 when on and 1
    // + 3 = 4 when off.
    const double x = isChecked() ? track.right() - 3 - thumb : track.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isChecked() ? theme.colors.onPrimary : theme.colors.outline);
    painter.drawEllipse(QRectF(x, track.top() + 3, thumb, thumb));
    if (!isEnabled()) painter.fillRect(rect(), withOpacity(theme.colors.surface, 0.5));
}

} // namespace morvik
