/*
 * Draws an unread badge over the plain icon button. The count is turned into text in one place,
 * badgeText(), which feeds both the accessible description and the painting, so the two agree. An
 * empty text stands for no badge.
 */
#include "app/shell/dashboard/notification_bell.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>

namespace morvik {

namespace {
constexpr double badgeHeight = 16;
constexpr double badgeInset = 4; // from the button's top right corner
} // namespace

NotificationBell::NotificationBell(std::function<void()> onTap, QWidget* parent)
    : ShellIconButton(QStringLiteral("notifications_none"), QStringLiteral("Notifications"), std::move(onTap), parent) {
}

void NotificationBell::setCount(int count) {
    // A negative count is stored as 0, so count() never returns less than that.
    count_ = std::max(0, count);
    // A count of 12 is described as "9+ unread"; 0 clears the description.
    setAccessibleDescription(badgeText().isEmpty() ? QString() : badgeText() + QStringLiteral(" unread"));
    update();
}

QString NotificationBell::badgeText() const {
    if (count_ <= 0) return {};
    if (count_ > largestShownCount) return QString::number(largestShownCount) + QLatin1Char('+');
    return QString::number(count_);
}

void NotificationBell::paintEvent(QPaintEvent* event) {
    // The base paints first, so the badge lies on top of the icon.
    ShellIconButton::paintEvent(event);
    const QString text = badgeText();
    if (text.isEmpty()) return;
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = theme.font(TextRole::labelSmall);
    font.setPixelSize(10);
    font.setWeight(QFont::Bold);
    // The minimum width equals the height, which makes a short text's badge a circle. A text 13
    // wide gives 13 + 8 = 21, a pill.
    const double width = std::max(badgeHeight, QFontMetricsF(font).horizontalAdvance(text) + 8);
    // Anchored at the right, so a wider badge grows to the left. In a 40 wide button a 16 wide
    // badge spans x 20 to 36.
    const QRectF badge(this->width() - badgeInset - width, badgeInset, width, badgeHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::gold());
    painter.drawRoundedRect(badge, badgeHeight / 2, badgeHeight / 2);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(badge, Qt::AlignCenter, text);
}

} // namespace morvik
