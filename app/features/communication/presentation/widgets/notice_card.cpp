/*
 * Builds a tappable card from a notice and paints its rounded background by hand. The constructor
 * copies what it needs into labels and keeps no reference to the notice, so a changed notice needs
 * a new card. The unread flag is fixed there too: it sets the title's weight once and decides the
 * fill at each paint.
 */
#include "app/features/communication/presentation/widgets/notice_card.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/theme/active_theme.h"
#include "app/features/communication/domain/notice.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The information sign's blue, the same in both themes.
const QColor noticeInformationBlue(0x21, 0x96, 0xF3);

} // namespace

NoticeCard::NoticeCard(const Notice& notice, bool unread, QWidget* parent)
    : TappableSurface(parent), unread_(unread),
      icon_(notice.priority == QStringLiteral("High") ? QStringLiteral("warning") : QStringLiteral("info")),
      title_(new QLabel(QStringLiteral("[%1] %2").arg(notice.type, notice.title))),
      content_(new ElidedTextLabel(notice.content, 2)) {
    setObjectName(QStringLiteral("noticeCard"));
    setProperty("noticeId", notice.id);
    const AppThemeData& theme = ActiveTheme::data();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    QLabel* sign = iconLabel(icon_, 24, icon_ == QStringLiteral("warning") ? theme.erp.danger : noticeInformationBlue);
    sign->setObjectName(QStringLiteral("noticeSign"));
    row->addWidget(sign, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_->setObjectName(QStringLiteral("noticeTitle"));
    title_->setWordWrap(true);
    QFont titleFont = theme.font(TextRole::titleMedium);
    titleFont.setWeight(unread ? QFont::Bold : QFont::Normal);
    title_->setFont(titleFont);
    content_->setObjectName(QStringLiteral("noticeContent"));
    content_->setColor(theme.mutedText());
    texts->addWidget(title_);
    texts->addWidget(content_);
    // The labels were made without a parent; joining this layout makes them children of the card,
    // which then deletes them.
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(QStringLiteral("chevron_right"), 24), 0, Qt::AlignVCenter);
}

QString NoticeCard::title() const {
    return title_->text();
}

QString NoticeCard::content() const {
    return content_->text();
}

bool NoticeCard::isTitleBold() const {
    return title_->font().weight() >= QFont::Bold;
}

QColor NoticeCard::fill() const {
    const AppThemeData& theme = ActiveTheme::data();
    if (!unread_) return theme.card.color;
    // A theme without a container colour falls back to its primary one, at the same opacity.
    QColor tint = theme.colors.primaryContainer.isValid() ? theme.colors.primaryContainer : theme.colors.primary;
    tint.setAlphaF(unreadTintOpacity);
    return tint;
}

void NoticeCard::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel, the one pixel border falls on whole pixels: at a width of 100 its
    // outline runs from 0.5 to 99.5 and isn't cut off.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.card.radius, theme.card.radius);
    painter.fillPath(shape, fill());
    painter.setPen(QPen(theme.card.border, 1));
    painter.drawPath(shape);
    // Painted after the fill, which would otherwise cover it.
    paintInk(painter, shape, theme.colors.primary);
}

} // namespace morvik
