/*
 * Builds the sidebar's logo row: a gold tile with the logo, the brand texts when expanded, and a
 * button that calls the given toggle function. Only the button is a child widget; the tile and
 * texts are painted, so the layout's margins must leave room for the tile. The collapsed flag,
 * taken at construction, selects the paddings, the button's icon and size, and whether the texts
 * are drawn.
 */
#include "app/shell/dashboard/sidebar_logo.h"

#include "app/shell/dashboard/shell_icon_button.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"

#include "app/core/master_data/asset_bundle.h"

#include <QtCore/QBuffer>
#include <QtGui/QImageReader>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>

namespace morvik {

namespace {

constexpr int sidePadding = 14;
constexpr int collapsedSidePadding = 6;
constexpr int compactToggle = 28;

QImage loadLogo() {
    const auto bytes = ResourceAssetBundle().load(QString::fromLatin1(SidebarLogo::logoAsset));
    // A missing asset gives a null image, as does one that cannot be decoded; paintEvent() then
    // draws an icon instead.
    return bytes ? SidebarLogo::decodeLogo(*bytes) : QImage();
}

} // namespace

SidebarLogo::SidebarLogo(bool collapsed, std::function<void()> onToggle, QWidget* parent)
    : QWidget(parent), collapsed_(collapsed), logo_(loadLogo()),
      toggle_(new ShellIconButton(collapsed ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"),
                                  collapsed ? QStringLiteral("Expand") : QStringLiteral("Collapse"),
                                  std::move(onToggle), this)) {
    setFixedHeight(rowHeight);
    toggle_->setTone(ShellIconButton::Tone::muted);
    if (collapsed_) toggle_->setSizes(compactToggle, 20);
    auto* row = new QHBoxLayout(this);
    const int padding = collapsed_ ? collapsedSidePadding : sidePadding;
    // The left margin includes the logo's width, so the button is not laid over the painted tile.
    // The paddings must match those in logoRect().
    row->setContentsMargins(padding + logoSize, 0, padding, 0);
    // The stretch pushes the button to the right edge.
    row->addStretch();
    row->addWidget(toggle_, 0, Qt::AlignVCenter);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, qOverload<>(&QWidget::update));
}

QImage SidebarLogo::decodeLogo(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Set before reading, so the image comes back already scaled to a square, whatever its own
    // proportions are.
    reader.setScaledSize(QSize(logoDecodeSize, logoDecodeSize));
    return reader.read();
}

QRectF SidebarLogo::logoRect() const {
    const int padding = collapsed_ ? collapsedSidePadding : sidePadding;
    return QRectF(padding, (height() - logoSize) / 2.0, logoSize, logoSize);
}

void SidebarLogo::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The decoded image is scaled again to fit the tile when it is drawn, and this hint smooths
    // that.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF logo = logoRect();
    QLinearGradient gold(logo.topLeft(), logo.bottomRight());
    gold.setColorAt(0, QColor::fromRgba(0xFFE8C96A));
    gold.setColorAt(1, QColor::fromRgba(0xFFB8941F));
    QPainterPath tile;
    tile.addRoundedRect(logo, 10, 10);
    // Painted in either case: it is the ground for the fallback icon and shows through transparent
    // parts of the logo.
    painter.fillPath(tile, gold);
    if (logo_.isNull()) {
        MaterialIcons::paint(painter, logo, QStringLiteral("school"), 24, Qt::black);
    } else {
        // Saving and restoring confines the clip to the logo; otherwise the texts drawn next would
        // be cut off at the tile's edge.
        painter.save();
        painter.setClipPath(tile);
        painter.drawImage(logo, logo_);
        painter.restore();
    }
    if (collapsed_) return;

    QFont brand = theme.font(TextRole::titleMedium);
    brand.setWeight(QFont::ExtraBold);
    brand.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont caption = theme.font(TextRole::bodySmall);
    const double textLeft = logo.right() + 12;
    const double centre = height() / 2.0;
    painter.setFont(brand);
    painter.setPen(AppTheme::gold());
    // The brand stands on the row's middle line and the caption hangs just below it. In a row 64
    // high the brand's area runs from y 12 to 32 and the caption's from 33 to 51.
    painter.drawText(QRectF(textLeft, centre - 20, width() - textLeft, 20), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("MORVIK"));
    painter.setFont(caption);
    painter.setPen(theme.mutedText());
    painter.drawText(QRectF(textLeft, centre + 1, width() - textLeft, 18), Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("School ERP"));
}

} // namespace morvik
