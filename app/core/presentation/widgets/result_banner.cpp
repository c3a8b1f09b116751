/*
 * Provides a dismissible message strip and the frame of the desk around such content. Every change
 * of the message goes through setMessage, which keeps the stored value, the visibility and the
 * label's text in step.
 */
#include "app/core/presentation/widgets/result_banner.h"

#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

ResultBanner::ResultBanner(const QString& namePrefix, QWidget* parent)
    : QWidget(parent), prefix_(namePrefix), text_(new QLabel), dismiss_(new QPushButton(QStringLiteral("OK"))) {
    setObjectName(prefix_ + QStringLiteral("Banner"));
    // Without this attribute a QWidget subclass doesn't paint the background its style sheet gives
    // it.
    setAttribute(Qt::WA_StyledBackground, true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    text_->setObjectName(prefix_ + QStringLiteral("BannerText"));
    text_->setWordWrap(true);
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    dismiss_->setObjectName(prefix_ + QStringLiteral("Ok"));
    dismiss_->setProperty("buttonStyle", QStringLiteral("text"));
    // Dismissing also clears the stored message, so message() is empty whenever the banner has
    // been closed.
    connect(dismiss_, &QPushButton::clicked, this, [this] { setMessage(std::nullopt); });
    row->addWidget(text_, 1);
    row->addWidget(dismiss_);
    applyTheme();
    setMessage(std::nullopt);
}

void ResultBanner::setMessage(std::optional<QString> message) {
    message_ = std::move(message);
    setVisible(message_.has_value());
    text_->setText(message_.value_or(QString()));
}

void ResultBanner::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // The selectors repeat the object names set in the constructor, so a renamed part must be
    // renamed here too. One prefix fills both places of %1.
    setStyleSheet(QStringLiteral("#%1Banner { background: %2; border-radius: 8px; } #%1BannerText { color: %3; }")
                      .arg(prefix_, theme.colors.secondaryContainer.name(), theme.colors.onSecondaryContainer.name()));
}

// Expects a desk without a layout, since Qt won't install a second one.
QVBoxLayout* workflowDeskColumn(QWidget& desk, const QString& title, const QString& titleName) {
    auto* layout = new QVBoxLayout(&desk);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QLabel* heading = sectionHeading(title, 20);
    heading->setObjectName(titleName);
    heading->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    auto* body = new QWidget;
    ScreenScaffold* scaffold = ScreenScaffold::fill(*body);
    // The stretch gives the body all height below the title, which stays outside the scaffold.
    layout->addWidget(body, 1);
    QVBoxLayout* column = scaffold->column();
    column->setSpacing(12);
    return column;
}

} // namespace morvik
