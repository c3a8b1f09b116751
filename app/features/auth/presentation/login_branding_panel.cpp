/*
 * Shows the branding beside the login form as a column of logo, title, tagline and feature lines
 * over a painted background. The constructor builds the column once and places it in a scroll
 * area, while `paintEvent` computes the gradient and circles from the current size at each
 * repaint.
 */
#include "app/features/auth/presentation/login_branding_panel.h"

#include "app/core/presentation/app_logo_tile.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/plain_scroll_area.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace morvik {

namespace {
// The values are read as alpha, red, green, blue: `glass` has alpha 0x1F, 31 of 255 or about 12 %
// opaque, and `softWhite` 0xE6, about 90 %.
const QColor gold = QColor::fromRgba(0xFFD4AF37);
const QColor nearBlack = QColor::fromRgba(0xFF111827);
const QColor glass = QColor::fromRgba(0x1FFFFFFF);
const QColor softWhite = QColor::fromRgba(0xE6FFFFFF);
constexpr int featureIconSize = 22;

QLabel* whiteLabel(const QString& text, const QFont& font, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    applyLabelStyle(*label, font, color);
    return label;
}

QWidget* featureLine(const QString& text, QWidget* parent) {
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* icon = new QLabel(line);
    // The line itself is still being built, so the parent supplies the pixel ratio; it is read
    // once, at construction.
    icon->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("check_circle"), featureIconSize, Qt::white, parent->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(whiteLabel(text, interFont({16, 500, 0.15}), softWhite, line));
    row->addStretch();
    return line;
}
} // namespace

LoginBrandingPanel::LoginBrandingPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loginBrandingPanel"));
    // Created without a parent, since it is handed to the scroll area once the column is complete.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(56, 48, 48, 48);
    // With no automatic spacing, the gaps are exactly those added between the items.
    column->setSpacing(0);
    // This stretch and the one at the end share the spare height, which centres the column
    // vertically.
    column->addStretch();
    column->addWidget(new AppLogoTile(logoSize, 18, glass, content), 0, Qt::AlignLeft);
    column->addSpacing(32);
    const QFont title = interFont({44, 800, -0.5});
    column->addWidget(whiteLabel(QStringLiteral("MORVIK"), title, Qt::white, content));
    column->addWidget(whiteLabel(QStringLiteral("SCHOOL ERP"), title, Qt::white, content));
    column->addSpacing(16);
    const QFont tagline = interFont({18, 400, 0});
    column->addWidget(whiteLabel(QStringLiteral("Enterprise-grade school management"), tagline, softWhite, content));
    column->addWidget(whiteLabel(QStringLiteral("for the modern institution."), tagline, softWhite, content));
    column->addSpacing(40);
    for (const QString& feature :
         {QStringLiteral("Attendance & Academics"), QStringLiteral("Financial Management"),
          QStringLiteral("Multi-Role RBAC Security"), QStringLiteral("Works on Web, Desktop & Mobile")}) {
        column->addWidget(featureLine(feature, content));
        column->addSpacing(14);
    }
    column->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makePlainScrollArea(content, this));
}

void LoginBrandingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The floating-point rectangle's right and bottom are the true edges; those of the integer one
    // lie a pixel short.
    const QRectF area = rect();
    QLinearGradient diagonal(area.topLeft(), area.bottomRight());
    diagonal.setColorAt(0, gold);
    diagonal.setColorAt(1, nearBlack);
    painter.fillRect(area, diagonal);

    // The circles stand half outside the panel, at the top-left and bottom-right corners.
    painter.setPen(Qt::NoPen);
    painter.setBrush(glass);
    // Both diameters follow the shorter side, so the circles keep their proportion in tall and
    // wide panels. At 600 by 800 they are 330 and 450.
    const double small = std::min(area.width(), area.height()) * 0.55;
    const double large = std::min(area.width(), area.height()) * 0.75;
    // At 600 by 800 the centre is 33 inside both edges and the radius 165, so the circle reaches
    // 132 beyond them.
    painter.drawEllipse(QPointF(area.left() + small * 0.1, area.top() + small * 0.1), small / 2, small / 2);
    // Mirrored at the opposite corner: the centre is at (555, 755) and the radius 225, which
    // reaches 180 beyond the edges.
    painter.drawEllipse(QPointF(area.right() - large * 0.1, area.bottom() - large * 0.1), large / 2, large / 2);
}

} // namespace morvik
