/*
 * Shows one timed message at a time as a direct child of its host. showOn() removes the previous
 * bar, then builds, places and raises the new one. The bar filters its host's events to follow
 * resizes, listens for theme changes, and deletes itself when its single-shot timer runs out.
 * Pointers from showOn() or of() therefore must not be kept past that time.
 */
#include "app/core/presentation/snack_bar.h"

#include "app/core/theme/active_theme.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

#include <algorithm>

namespace morvik {

namespace {
const char* const snackBarName = "snackBar";
constexpr int paddingX = 16;
constexpr int paddingY = 14;
} // namespace

SnackBar* SnackBar::showOn(QWidget& host, SnackBarOptions options) {
    // Deleted at once, not later: the newer message must be the only one its host holds from now on.
    delete of(host);
    auto* bar = new SnackBar(host, std::move(options));
    bar->place();
    bar->show();
    bar->raise();
    return bar;
}

SnackBar* SnackBar::of(const QWidget& host) {
    // Direct children only, so a bar shown on a widget nested inside the host is neither returned
    // here nor deleted by showOn().
    return host.findChild<SnackBar*>(QLatin1String(snackBarName), Qt::FindDirectChildrenOnly);
}

SnackBar::SnackBar(QWidget& host, SnackBarOptions options)
    : QWidget(&host), options_(std::move(options)), text_(new QLabel(options_.message, this)),
      dismiss_(new QTimer(this)) {
    setObjectName(QLatin1String(snackBarName));
    setAccessibleName(options_.message);
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::NoTextInteraction);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(paddingX, paddingY, paddingX, paddingY);
    row->addWidget(text_);

    host.installEventFilter(this);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &SnackBar::applyTheme);
    // Comes after the row layout is set, because applyTheme() calls place(), which asks layout()
    // for the height.
    applyTheme();

    dismiss_->setSingleShot(true);
    connect(dismiss_, &QTimer::timeout, this, &QObject::deleteLater);
    dismiss_->start(options_.durationMs);
}

QColor SnackBar::background() const {
    return options_.background.value_or(ActiveTheme::data().snackBar.background);
}

void SnackBar::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    text_->setFont(theme.font(TextRole::bodyMedium));
    QPalette colors = text_->palette();
    colors.setColor(QPalette::WindowText, theme.snackBar.foreground);
    text_->setPalette(colors);
    place();
    update();
}

// Bottom centre of the host, as wide as the host allows up to the most.
void SnackBar::place() {
    const QWidget* host = parentWidget();
    if (!host) return;
    // A host 1000 wide gives the full 600, starting at x = 200; one 500 wide gives 468. Below 32
    // the width stops at 0 instead of going negative.
    const int width = std::clamp(host->width() - 2 * margin, 0, maxWidth);
    // The message wraps, so its height depends on the width just chosen.
    const int height = layout()->hasHeightForWidth() ? layout()->heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - bottomMargin - height, width, height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

void SnackBar::paintEvent(QPaintEvent*) {
    const SnackBarStyle& style = ActiveTheme::data().snackBar;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path; moving the path in by half the border keeps the whole stroke
    // inside the widget.
    const double half = style.borderWidth / 2;
    painter.setPen(style.borderWidth > 0 ? QPen(style.border, style.borderWidth) : QPen(Qt::NoPen));
    painter.setBrush(background());
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), style.radius, style.radius);
}

} // namespace morvik
