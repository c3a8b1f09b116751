/*
 * Builds the small widgets a section shows around its content and finds the text of a failure. The
 * widgets come back without a parent, except a ring that is given one, so the caller has to place
 * them in a layout or delete them. Theme colours are read as each builder runs. Only the snack bar
 * is shown at once, with nothing handed back.
 */
#include "app/core/presentation/widgets/screen_states.h"

#include "app/core/errors/failure.h"
#include "app/core/presentation/progress_ring.h"
#include "app/core/presentation/snack_bar.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

QWidget* progressRing(QWidget* parent) {
    auto* ring = new ProgressRing(36, 3.5, ActiveTheme::data().colors.primary, parent);
    ring->setObjectName(QStringLiteral("busyIndicator"));
    return ring;
}

QWidget* centredBusyIndicator() {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(progressRing(holder), 0, Qt::AlignCenter);
    return holder;
}

QProgressBar* thinProgressBar() {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("thinProgress"));
    // Minimum and maximum both 0 put Qt's bar in its busy state, so no value is ever set.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    return bar;
}

QWidget* centredMessage(const QString& text) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(24, 24, 24, 24);
    auto* label = new QLabel(text, holder);
    label->setObjectName(QStringLiteral("centredMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label, 0, Qt::AlignCenter);
    return holder;
}

QString failureText(const Failure& failure) {
    return failure.message;
}

QLabel* sectionHeading(const QString& text, int pixelSize) {
    auto* label = new QLabel(text);
    label->setObjectName(QStringLiteral("sectionHeading"));
    QFont font = label->font();
    // `font()` gives a read-only font, so a copy is changed and set back; family and other traits
    // stay as they were.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    return label;
}

QFrame* themedDivider() {
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    // `HexArgb` writes the alpha as well, so a translucent divider colour stays translucent. The
    // text is fixed here and does not follow a later theme change.
    divider->setStyleSheet(
        QStringLiteral("background: %1; border: none;").arg(ActiveTheme::data().divider.color.name(QColor::HexArgb)));
    return divider;
}

void showSnackBar(QWidget& host, const QString& message) {
    // Over the whole window, as a page's own bottom may lie outside the visible part of a scrolling page.
    SnackBar::showOn(*host.window(), {.message = message});
}

} // namespace morvik
