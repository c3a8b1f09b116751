/*
 * Builds a centred column of icon, title, message and optional action once, from the options
 * given. The constructor then starts the entrance through a temporary graphics effect and applies
 * the theme. Later theme changes go through applyTheme, which restyles the existing widgets and
 * rebuilds nothing.
 */
#include "app/core/presentation/erp_empty_state.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/entrance_animation.h"
#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/surface_effect.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The icon in its soft circle.
class IconCircle final : public QWidget {
public:
    IconCircle(const QString& icon, QWidget* parent) : QWidget(parent), icon_(icon) {
        setFixedSize(ErpEmptyState::circleSize, ErpEmptyState::circleSize);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The theme is read at each paint, so a plain update() is enough to recolour the circle.
        const AppThemeData& theme = ActiveTheme::data();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(withOpacity(theme.colors.outline, 0.6), 1));
        painter.setBrush(theme.colors.surfaceContainerLow);
        // The inset of half a pixel keeps the 1 px outline inside the widget: at 80 px the ellipse
        // runs from 0.5 to 79.5, and its stroke covers 0 to 80.
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        MaterialIcons::paint(painter, rect(), icon_, ErpEmptyState::iconSize, theme.mutedText());
    }

private:
    QString icon_;
};

} // namespace

ErpEmptyState::ErpEmptyState(ErpEmptyStateOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    // This stretch and the one after the action share the spare height, which centres the column
    // vertically.
    column->addStretch();
    badge_ = new IconCircle(options_.icon, this);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addSpacing(16);

    title_ = new QLabel(options_.title, this);
    title_->setObjectName(QStringLiteral("emptyStateTitle"));
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    column->addSpacing(8);

    message_ = new ElidedTextLabel(options_.message, maxMessageLines, this);
    message_->setObjectName(QStringLiteral("emptyStateMessage"));
    message_->setTextAlignment(Qt::AlignHCenter);
    column->addWidget(message_);

    // A ready button wins; the label and callback are looked at only without one. With neither,
    // action_ stays null and no space is added.
    action_ = options_.action;
    if (!action_ && !options_.actionLabel.isEmpty() && options_.onAction)
        action_ = new FilledIconButton(QStringLiteral("add"), options_.actionLabel, options_.onAction);
    if (action_) {
        column->addSpacing(24);
        // Adding the action to the layout makes this widget its parent, which is how ownership
        // passes here.
        column->addWidget(action_, 0, Qt::AlignHCenter);
    }
    column->addStretch();

    // The widget owns the effect, and setGraphicsEffect(nullptr) deletes it. The animation holds a
    // reference to that effect, so the removal below is queued to run after the finished signal
    // has returned, not during it.
    auto* surface = new SurfaceEffect(this);
    setGraphicsEffect(surface);
    entrance_ = new EntranceAnimation(*this, *surface,
                                      {0, fadeMs, QEasingCurve::Linear, growMs, QEasingCurve::OutQuad, 0, growFrom});
    // Once at rest the state draws directly again.
    connect(
        entrance_, &EntranceAnimation::finished, this, [this] { setGraphicsEffect(nullptr); }, Qt::QueuedConnection);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &ErpEmptyState::applyTheme);
    // The signal reports later changes only, so the first styling is done by hand, once the title,
    // message and badge exist.
    applyTheme();
}

QString ErpEmptyState::title() const {
    return title_->text();
}

QString ErpEmptyState::message() const {
    return message_->text();
}

void ErpEmptyState::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont titleFont = theme.font(TextRole::titleLarge);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    QPalette titleColors = title_->palette();
    titleColors.setColor(QPalette::WindowText, theme.textColor);
    title_->setPalette(titleColors);
    message_->setTextFont(theme.font(TextRole::bodyMedium));
    message_->setColor(theme.mutedText());
    // The badge keeps no colours of its own and only needs a repaint.
    badge_->update();
}

} // namespace morvik
