/*
 * Draws a push button whose label cross-fades with a turning ring while it is loading. One
 * animation writes ringShare_ and the other ringAngle_, and paintEvent only reads them. The
 * setters change options_ and then call updateState, which derives the enabled state, the size
 * policy and the spinning from it.
 */
#include "app/core/presentation/morvik_primary_button.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStylePainter>

namespace morvik {

namespace {
constexpr int spinPeriodMs = 1000;
constexpr int arcSpanDegrees = 270;
} // namespace

MorvikPrimaryButton::MorvikPrimaryButton(const QString& label, MorvikPrimaryButtonOptions options, QWidget* parent)
    : QPushButton(label, parent), options_(std::move(options)), crossFade_(new QVariantAnimation(this)),
      spin_(new QVariantAnimation(this)) {
    setProperty("buttonStyle", QStringLiteral("filled"));
    setMinimumSize(ActiveTheme::data().filledButton.minimumSize);
    setCursor(Qt::PointingHandCursor);
    crossFade_->setDuration(crossFadeMs);
    connect(crossFade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        ringShare_ = value.toDouble();
        update();
    });
    // 0 and 360 degrees look the same, so the endless loop has no visible jump.
    spin_->setStartValue(0);
    spin_->setEndValue(360);
    spin_->setDuration(spinPeriodMs);
    spin_->setLoopCount(-1);
    connect(spin_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        ringAngle_ = value.toInt();
        update();
    });
    // The action is looked up at click time, so one set later through setOnPressed needs no new
    // connection.
    connect(this, &QPushButton::clicked, this, [this] {
        if (options_.onPressed && !options_.loading) options_.onPressed();
    });
    // A button built in the loading state shows its ring at once, without a fade.
    ringShare_ = options_.loading ? 1 : 0;
    updateState();
}

void MorvikPrimaryButton::setLoading(bool loading) {
    if (loading == options_.loading) return;
    options_.loading = loading;
    crossFade_->stop();
    const double target = loading ? 1 : 0;
    if (AnimationPolicy::enabled()) {
        // The fade starts from the share reached so far, so a change halfway does not jump:
        // loading that ends at 0.4 fades from 0.4 back to 0.
        crossFade_->setStartValue(ringShare_);
        crossFade_->setEndValue(target);
        crossFade_->start();
    } else {
        ringShare_ = target;
    }
    updateState();
}

void MorvikPrimaryButton::setOnPressed(std::function<void()> onPressed) {
    options_.onPressed = std::move(onPressed);
    updateState();
}

void MorvikPrimaryButton::updateState() {
    // Loading wins over the action, and the action is kept meanwhile, so the button becomes usable
    // again when loading ends.
    setEnabled(options_.onPressed && !options_.loading);
    setSizePolicy(options_.fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The ring turns only while it shows.
    if (options_.loading)
        spin_->start();
    else
        spin_->stop();
    update();
}

void MorvikPrimaryButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString label = option.text;
    // The style draws the button without its text, because the label needs an opacity of its own:
    // at a share of 0.25 it is painted at 0.75 and the ring at 0.25.
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QRect content = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (ringShare_ < 1) {
        painter.setOpacity(1 - ringShare_);
        painter.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.setFont(font());
        painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, label);
    }
    if (ringShare_ > 0) {
        painter.setOpacity(ringShare_);
        paintRing(painter, content);
    }
}

void MorvikPrimaryButton::paintRing(QPainter& painter, const QRectF& area) const {
    // The pen is centred on the arc's path, so the path is pulled in by half a stroke: a 22 px
    // ring with a 2.5 px stroke follows a 19.5 px circle and its outer edge still measures 22.
    const double inset = ringStroke / 2;
    QRectF ring(0, 0, ringSize, ringSize);
    ring.moveCenter(area.center());
    ring.adjust(inset, inset, -inset, -inset);
    painter.setPen(QPen(Qt::white, ringStroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise: the arc turns clockwise.
    painter.drawArc(ring, -ringAngle_ * 16, arcSpanDegrees * 16);
}

} // namespace morvik
