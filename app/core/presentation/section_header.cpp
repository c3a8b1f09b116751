/*
 * Builds a heading from its options once, creating the subtitle and button only when there is
 * something for them to show. Fonts and label colours are left to applyTheme(), which runs at the
 * end of construction and again on each theme change. The optional parts stay null when left out,
 * so code that touches them has to check first.
 */
#include "app/core/presentation/section_header.h"

#include "app/core/theme/active_theme.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

void setSectionHeaderTextColor(QLabel& label, const QColor& color) {
    QPalette colors = label.palette();
    colors.setColor(QPalette::WindowText, color);
    label.setPalette(colors);
}

} // namespace

SectionHeader::SectionHeader(SectionHeaderOptions options, QWidget* parent)
    : QWidget(parent), title_(new QLabel(options.title, this)) {
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    title_->setWordWrap(true);
    text->addWidget(title_);
    if (!options.subtitle.isEmpty()) {
        subtitle_ = new QLabel(options.subtitle, this);
        subtitle_->setWordWrap(true);
        text->addWidget(subtitle_);
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addLayout(text, 1);
    // Both are needed: a button without a label says nothing, and calling an empty std::function
    // throws.
    if (!options.actionLabel.isEmpty() && options.onAction) {
        action_ = new QPushButton(options.actionLabel, this);
        action_->setProperty("buttonStyle", QStringLiteral("text"));
        action_->setCursor(Qt::PointingHandCursor);
        connect(action_, &QPushButton::clicked, this, [onAction = std::move(options.onAction)] { onAction(); });
        row->addWidget(action_, 0, Qt::AlignVCenter);
    }
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &SectionHeader::applyTheme);
    // The signal reports later changes only, so the current theme is applied by hand, after the
    // labels exist.
    applyTheme();
}

QString SectionHeader::title() const {
    return title_->text();
}

void SectionHeader::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont titleFont = theme.font(TextRole::titleLarge);
    titleFont.setWeight(QFont::Bold);
    title_->setFont(titleFont);
    setSectionHeaderTextColor(*title_, theme.textColor);
    if (subtitle_) {
        subtitle_->setFont(theme.font(TextRole::bodySmall));
        setSectionHeaderTextColor(*subtitle_, theme.mutedText());
    }
}

} // namespace morvik
