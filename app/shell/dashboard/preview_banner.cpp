/*
 * Shows which school is being previewed and offers the way out. Session values from
 * tenantContextProvider pass through render(), which sets the texts and the visibility;
 * exitPreview() changes the session and leaves the hiding to render(). Fonts, text colours and the
 * icon are set apart from that by applyTheme(), at construction and on each theme change, while
 * the card behind them is painted in paintEvent().
 */
#include "app/shell/dashboard/preview_banner.h"

#include "app/core/presentation/label_style.h"
#include "app/core/session/tenant_session.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"
#include "app/features/auth/presentation/tenant_context_notifier.h"
#include "app/shell/dashboard/shell_actions.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int iconSize = 22;
constexpr double bannerRadius = 12;
constexpr double tint = 0.12;
constexpr double outline = 0.45;
// Used by both the layout and paintEvent(), which keeps the content inside the painted card.
const QMargins outerMargins(16, 12, 16, 0);

// A session text that says something: present and not empty.
std::optional<QString> given(const std::optional<QString>& text) {
    // Turning an empty text into no value lets the callers chain their fallbacks with value_or.
    if (text && !text->isEmpty()) return text;
    return std::nullopt;
}

bool showsBanner(const TenantSession& session) {
    // A session flagged as a preview but without a school shows no banner.
    return session.isPreview && session.hasSchool();
}

} // namespace

QString previewBannerTitle(const TenantSession& session) {
    // With an empty display name, code "GHS" and id "s1" the name is "GHS"; without the code it is
    // "s1". If all three are missing it stays empty.
    const QString name =
        given(session.displayName).value_or(given(session.schoolCode).value_or(session.schoolId.value_or(QString())));
    return QStringLiteral("SuperAdmin preview: ") + name;
}

QString previewBannerSubtitle(const TenantSession& session) {
    // Passing both values to one arg() call fills the placeholders in a single pass, so a "%2"
    // inside the school id would not be replaced. Id "s1" with an empty branch gives "schoolId=s1
    // · branch=HQ".
    return QStringLiteral("schoolId=%1 \u00B7 branch=%2")
        .arg(session.schoolId.value_or(QString()), given(session.branchId).value_or(QStringLiteral("HQ")));
}

PreviewBanner::PreviewBanner(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), icon_(new QLabel(this)), title_(new QLabel(this)),
      subtitle_(new QLabel(this)), exit_(new QPushButton(QStringLiteral("Exit preview"), this)) {
    title_->setWordWrap(true);
    subtitle_->setWordWrap(true);
    // Selectable, so the ids can be copied.
    subtitle_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    exit_->setProperty("buttonStyle", QStringLiteral("text"));
    exit_->setCursor(Qt::PointingHandCursor);
    connect(exit_, &QPushButton::clicked, this, &PreviewBanner::exitPreview);

    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    text->addWidget(title_);
    text->addWidget(subtitle_);
    auto* row = new QHBoxLayout(this);
    // Adds the card's inner padding to the space around it: 30 on the left, 22 above, 24 on the
    // right and 10 below.
    row->setContentsMargins(outerMargins + QMargins(14, 10, 8, 10));
    row->setSpacing(12);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);
    row->addWidget(exit_, 0, Qt::AlignVCenter);

    scope_.watch(tenantContextProvider, [this](const TenantSession& session) { render(session); });
    // Renders the session that is already there; the watch above handles the changes that follow.
    render(container_.read(tenantContextProvider));
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &PreviewBanner::applyTheme);
    applyTheme();
}

QString PreviewBanner::title() const {
    return title_->text();
}

QString PreviewBanner::subtitle() const {
    return subtitle_->text();
}

void PreviewBanner::render(const TenantSession& session) {
    const bool shown = showsBanner(session);
    // The texts are left alone while hidden, so title() and subtitle() may still return those of
    // the last preview.
    if (shown) {
        title_->setText(previewBannerTitle(session));
        subtitle_->setText(previewBannerSubtitle(session));
    }
    setVisible(shown);
}

void PreviewBanner::exitPreview() {
    // The session is emptied first, so the overview opens without the previewed school.
    container_.notifier(tenantContextProvider).clearPreview();
    shell_actions::goTo(container_, QStringLiteral("/dashboard/super-admin"));
}

void PreviewBanner::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // The pixmap has the colour and the screen's pixel ratio baked in, so a repaint alone would
    // not refresh it and it is made anew here.
    icon_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("visibility"), iconSize, AppTheme::gold(), devicePixelRatioF()));
    QFont titleFont = theme.font(TextRole::bodyMedium);
    titleFont.setWeight(QFont::DemiBold);
    applyLabelStyle(*title_, titleFont, theme.textColor);
    applyLabelStyle(*subtitle_, theme.font(TextRole::bodySmall), theme.mutedText());
    update();
}

void PreviewBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset centres the 1 pixel outline on whole pixels, which keeps it sharp and
    // inside the card's area.
    const QRectF card = QRectF(rect().marginsRemoved(outerMargins)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, bannerRadius, bannerRadius);
    painter.fillPath(shape, withOpacity(AppTheme::gold(), tint));
    painter.setPen(QPen(withOpacity(AppTheme::gold(), outline), 1));
    painter.drawPath(shape);
}

} // namespace morvik
