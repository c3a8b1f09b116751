/*
 * Paints a disc with centred initials and, if asked, a gold ring around it, taking colours and
 * font from the active theme at each paint, so a theme change needs only a repaint.
 */
#include "app/shell/dashboard/initials_avatar.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace morvik {

namespace {
constexpr double ringWidth = 2;
constexpr double ringGap = 2;
} // namespace

InitialsAvatar::InitialsAvatar(int diameter, bool ring, QWidget* parent) : TappableSurface(parent), ring_(ring) {
    setFixedSize(diameter, diameter);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

void InitialsAvatar::setInitials(const QString& initials) {
    initials_ = initials;
    update();
}

void InitialsAvatar::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (ring_) {
        painter.setPen(QPen(AppTheme::gold(), ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen straddles its path, so half the ring's width is taken off to keep the stroke
        // inside the face.
        painter.drawEllipse(face.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
        const double inset = ringWidth + ringGap;
        face = face.adjusted(inset, inset, -inset, -inset);
    }
    QPainterPath circle;
    circle.addEllipse(face);
    painter.fillPath(circle, theme.colors.primaryContainer);
    paintInk(painter, circle, theme.colors.onSurface);

    QFont font = theme.font(TextRole::labelLarge);
    // The text is 0.38 of the disc's height, cut to whole pixels and at least 10. A 40 pixel
    // avatar with a ring has a disc of 40 - 1 - 8 = 31, giving 11.
    font.setPixelSize(qMax(10, static_cast<int>(face.height() * 0.38)));
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(theme.colors.onPrimaryContainer);
    painter.drawText(face, Qt::AlignCenter, initials_);
}

} // namespace morvik
