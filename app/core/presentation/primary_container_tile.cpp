/*
 * Builds a fixed-size column with an icon over a title and paints the rounded background behind
 * it. The child labels draw the content, paintEvent draws the fill and the ink, and the tap action
 * is handed to TappableSurface.
 */
#include "app/core/presentation/primary_container_tile.h"

#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/theme/active_theme.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

PrimaryContainerTile::PrimaryContainerTile(const QString& title, const QString& icon, std::function<void()> onTap,
                                           Size size, QWidget* parent)
    : TappableSurface(parent), title_(title) {
    setObjectName(QStringLiteral("primaryContainerTile"));
    setFixedSize(size.width, size.height);
    // The title is drawn by a child label, so the tile itself needs a name for screen readers.
    setAccessibleName(title);
    setOnTap(std::move(onTap));
    const QColor ink = ActiveTheme::data().colors.onPrimaryContainer;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    // This stretch and the one at the end share the spare height, which centres the icon and title
    // vertically.
    column->addStretch();
    column->addWidget(iconLabel(icon, size.icon, ink), 0, Qt::AlignHCenter);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("tileTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // HexArgb keeps the colour's alpha, and the transparent background lets the painted tile show
    // behind the text.
    label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(ink.name(QColor::HexArgb)));
    column->addWidget(label);
    column->addStretch();
}

void PrimaryContainerTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    const ColorScheme& colors = ActiveTheme::data().colors;
    painter.fillPath(shape, colors.primaryContainer);
    // The ink uses the same path as the fill and comes after it, so the fill does not cover it.
    paintInk(painter, shape, colors.onPrimaryContainer);
}

} // namespace morvik
