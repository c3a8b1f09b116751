/*
 * Draws a warning strip: an icon beside a bold title and a smaller reason, on a tinted card with
 * rounded corners. The constructor builds the labels and the layout once; applyTheme then sets the
 * icon, fonts and colours, and runs again whenever ActiveTheme reports a change. paintEvent draws
 * the card behind the labels from the same noticeMargins that the layout uses, so the text and the
 * card move together.
 */
#include "app/main/local_store_notice.h"

#include "app/core/presentation/label_style.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int noticeIconSize = 22;
constexpr double noticeRadius = 12;
constexpr double noticeTint = 0.16;
constexpr double noticeOutline = 0.6;
const QMargins noticeMargins(16, 12, 16, 0);
// A warning's red, readable on the light and the dark theme.
const QColor noticeColor = QColor::fromRgb(0xD3, 0x2F, 0x2F);

} // namespace

LocalStoreNotice::LocalStoreNotice(const QString& problem, QWidget* parent)
    : QWidget(parent), icon_(new QLabel(this)), title_(new QLabel(titleText(), this)),
      reason_(new QLabel(reasonText(problem), this)) {
    setObjectName(QStringLiteral("localStoreNotice"));
    title_->setWordWrap(true);
    reason_->setWordWrap(true);
    // Selectable, so that the user can copy the reason into a message for support.
    reason_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(title_);
    text->addWidget(reason_);
    auto* row = new QHBoxLayout(this);
    // The sum keeps the row clear of the card's edge as well as the widget's: 16 + 14 = 30 at the
    // left and right, 12 + 10 = 22 at the top, 0 + 10 = 10 at the bottom.
    row->setContentsMargins(noticeMargins + QMargins(14, 10, 14, 10));
    row->setSpacing(12);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &LocalStoreNotice::applyTheme);
    // The signal tells only of later changes, so the first styling is done here.
    applyTheme();
}

QString LocalStoreNotice::titleText() {
    return QStringLiteral("Changes are kept in memory only and will be lost when Morvik School ERP closes");
}

QString LocalStoreNotice::reasonText(const QString& problem) {
    return QStringLiteral("The local data folder cannot be written: ") + problem;
}

QString LocalStoreNotice::title() const {
    return title_->text();
}

QString LocalStoreNotice::reason() const {
    return reason_->text();
}

void LocalStoreNotice::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    icon_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("warning"), noticeIconSize, noticeColor, devicePixelRatioF()));
    QFont titleFont = theme.font(TextRole::bodyMedium);
    titleFont.setWeight(QFont::DemiBold);
    applyLabelStyle(*title_, titleFont, theme.textColor);
    applyLabelStyle(*reason_, theme.font(TextRole::bodySmall), theme.mutedText());
    update();
}

void LocalStoreNotice::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen one unit wide is centred on its path, so the rectangle shrinks by half a unit on each
    // side to keep the outline inside the card.
    const QRectF card = QRectF(rect().marginsRemoved(noticeMargins)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, noticeRadius, noticeRadius);
    painter.fillPath(shape, withOpacity(noticeColor, noticeTint));
    painter.setPen(QPen(withOpacity(noticeColor, noticeOutline), 1));
    painter.drawPath(shape);
}

} // namespace morvik
