/*
 * Paints a gold page with the logo above a progress ring, and writes its size to the boot trace at
 * every resize. It takes no input and starts no work.
 */
#include "app/features/auth/presentation/splash_screen.h"

#include "app/core/presentation/app_logo_tile.h"
#include "app/core/presentation/progress_ring.h"
#include "app/core/theme/app_theme.h"
#include "app/core/utils/boot_line.h"
#include "app/core/utils/number_text.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {
// Alpha 0x33 is 51 of 255, so the tile is white at 20 percent and the gold shows through.
const QColor translucentWhite = QColor::fromRgba(0x33FFFFFF);

QString buildTraceText(const QSize& size) {
    return QStringLiteral("SplashScreen.build() bg=AppColors.primary(gold) size=Size(%1, %2)")
        .arg(numberText(size.width()), numberText(size.height()));
}
} // namespace

SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(true);
    QPalette colors = palette();
    // Takes effect through autoFillBackground, which fills the widget with its Window colour.
    colors.setColor(QPalette::Window, AppTheme::gold());
    setPalette(colors);

    auto* column = new QVBoxLayout(this);
    // This stretch and the equal one at the end keep the logo and ring in the middle of the
    // height.
    column->addStretch();
    column->addWidget(new AppLogoTile(logoSize, 20, translucentWhite, this), 0, Qt::AlignHCenter);
    column->addSpacing(32);
    column->addWidget(new ProgressRing(ringSize, 3, Qt::white, this), 0, Qt::AlignHCenter);
    column->addStretch();
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    writeBootLine(buildTraceText(event->size()));
}

} // namespace morvik
