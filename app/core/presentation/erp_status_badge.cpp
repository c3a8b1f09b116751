/*
 * Paints a status label on a pill in a faint wash of the same colour. The status decides the
 * colours alone, while label and size decide the geometry, so the setters differ in what they
 * refresh. Measuring and painting share labelFont(), which keeps the text within the size asked
 * for.
 */
#include "app/core/presentation/erp_status_badge.h"

#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace morvik {

namespace {
// Upper limit of the corner radius; paintEvent lowers it for flat pills.
constexpr double radius = 20;
} // namespace

ErpStatusBadge::Colors ErpStatusBadge::colorsFor(ErpBadgeStatus status) {
    // These starting values are the grey of neutral and the usual wash; neutral then changes only
    // the wash.
    QRgb color = 0xFF94A3B8;
    double wash = 0.15;
    switch (status) {
    case ErpBadgeStatus::success:
        color = 0xFF22C55E;
        break;
    case ErpBadgeStatus::warning:
        color = 0xFFF59E0B;
        break;
    case ErpBadgeStatus::error:
        color = 0xFFEF4444;
        break;
    case ErpBadgeStatus::info:
        color = 0xFF3B82F6;
        break;
    case ErpBadgeStatus::neutral:
        wash = 0.10;
        break;
    case ErpBadgeStatus::accent:
        color = 0xFF8B5CF6;
        break;
    }
    const QColor text = QColor::fromRgba(color);
    return {text, withOpacity(text, wash)};
}

ErpStatusBadge::ErpStatusBadge(const QString& label, ErpBadgeStatus status, ErpBadgeSize size, QWidget* parent)
    : QWidget(parent), label_(label), status_(status), size_(size) {
    // The fixed policy holds the badge at its size hint, so a layout does not stretch the pill.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ErpStatusBadge::setLabel(const QString& label) {
    label_ = label;
    // The hint depends on the label, so the layout must ask again; setStatus needs only a repaint.
    updateGeometry();
    update();
}

void ErpStatusBadge::setStatus(ErpBadgeStatus status) {
    status_ = status;
    update();
}

QFont ErpStatusBadge::labelFont() const {
    const int pixels = size_ == ErpBadgeSize::small ? 11 : size_ == ErpBadgeSize::large ? 13 : 12;
    return interFont({pixels, 700, 0.2});
}

QSize ErpStatusBadge::padding() const {
    switch (size_) {
    case ErpBadgeSize::small:
        return {8, 2};
    case ErpBadgeSize::medium:
        return {10, 4};
    case ErpBadgeSize::large:
        return {14, 6};
    }
    return {10, 4};
}

QSize ErpStatusBadge::sizeHint() const {
    // Text sizes are rounded up before the padding is added on both sides: a medium label 40.3 px
    // wide gives 41 + 2 * 10 = 61.
    const QFontMetricsF metrics(labelFont());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(label_))) + 2 * padding().width(),
            static_cast<int>(std::ceil(metrics.height())) + 2 * padding().height()};
}

void ErpStatusBadge::paintEvent(QPaintEvent*) {
    const Colors colors = colorsFor(status_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill(rect());
    // A pill 24 px high gets corners of 12 and so fully round ends; the limit of 20 applies only
    // above 40 px.
    const double corner = std::min(radius, pill.height() / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors.background);
    painter.drawRoundedRect(pill, corner, corner);
    painter.setFont(labelFont());
    painter.setPen(colors.text);
    painter.drawText(pill, Qt::AlignCenter | Qt::TextSingleLine, label_);
}

} // namespace morvik
