/*
 * Turns a PortalRow value into widgets. The static functions fill in marks and ends, two helpers
 * choose a widget for each by its kind, and PortalRowView sets them on either side of the stacked
 * texts. A null from a helper means that there is nothing to add on that side. Fonts and text
 * colours are taken from the theme as the row is built.
 */
#include "app/features/portals/presentation/shared/portal_row.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/core/presentation/erp_status_badge.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// The kind decides which fields count: `iconSize` is read only for a plain icon, which takes just
// the content colour of `colours`. The last return covers a value outside the enum.
QWidget* portalRowMarkWidget(const PortalRowMark& mark) {
    switch (mark.kind) {
    case PortalRowMark::Kind::none:
        return nullptr;
    case PortalRowMark::Kind::letters:
        return letterAvatar(mark.content, mark.colours);
    case PortalRowMark::Kind::icon:
        return iconAvatar(mark.content, mark.colours);
    case PortalRowMark::Kind::plainIcon:
        return iconLabel(mark.content, mark.iconSize, mark.colours.content);
    }
    return nullptr;
}

// Only the text kind reads `color`, `bold` and `pixelSize`; the arrow has a fixed size of 16 and
// the label passes on nothing but its text.
QWidget* portalRowEndWidget(const PortalRowEnd& end) {
    const AppThemeData& theme = ActiveTheme::data();
    switch (end.kind) {
    case PortalRowEnd::Kind::none:
        return nullptr;
    case PortalRowEnd::Kind::arrow:
        return iconLabel(QStringLiteral("arrow_forward_ios"), 16);
    case PortalRowEnd::Kind::label:
        return new ErpStatusBadge(end.text, ErpBadgeStatus::info);
    case PortalRowEnd::Kind::text: {
        // Painted in its own colour: a label's palette is not what a list under the theme draws it in.
        auto* label = new ElidedTextLabel(end.text, 1);
        label->setObjectName(QStringLiteral("portalRowEnd"));
        QFont font = theme.font(TextRole::bodyMedium);
        font.setPixelSize(end.pixelSize);
        if (end.bold) font.setWeight(QFont::Bold);
        label->setTextFont(font);
        label->setColor(end.color.isValid() ? end.color : theme.mutedText());
        return label;
    }
    }
    return nullptr;
}

} // namespace

PortalRowMark PortalRowMark::letters(QString text, AvatarColours colours) {
    return {.kind = Kind::letters, .content = std::move(text), .colours = colours};
}

PortalRowMark PortalRowMark::icon(QString name, AvatarColours colours) {
    return {.kind = Kind::icon, .content = std::move(name), .colours = colours};
}

// The colour travels as the content colour of `colours`, where portalRowMarkWidget looks for it;
// the circle colour keeps its default, as no circle is drawn.
PortalRowMark PortalRowMark::plainIcon(QString name, QColor color, int size) {
    return {.kind = Kind::plainIcon, .content = std::move(name), .colours = {.content = color}, .iconSize = size};
}

PortalRowEnd PortalRowEnd::plainText(QString text, QColor color, bool bold, int pixelSize) {
    return {.kind = Kind::text, .text = std::move(text), .color = color, .bold = bold, .pixelSize = pixelSize};
}

PortalRowEnd PortalRowEnd::arrow() {
    return {.kind = Kind::arrow};
}

// `bold` takes part in comparing two ends but does not change the badge, which is given only the
// text.
PortalRowEnd PortalRowEnd::label(QString text) {
    return {.kind = Kind::label, .text = std::move(text), .bold = true};
}

// `onTap` reaches only the card, so a plain row does not react to it. A card row with an empty
// `onTap` is still built as a card.
PortalRowView::PortalRowView(const PortalRow& row, bool card, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), row_(row), mark_(portalRowMarkWidget(row.mark)), title_(new QLabel(row.title)) {
    setObjectName(QStringLiteral("portalRow"));
    const AppThemeData& theme = ActiveTheme::data();
    auto* body = new QWidget;
    auto* line = new QHBoxLayout(body);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    // Without a mark the texts start at the line's left margin, since the spacing of 16 applies
    // only between items.
    if (mark_) line->addWidget(mark_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setObjectName(QStringLiteral("portalRowTitle"));
    QFont titleFont = theme.font(TextRole::titleMedium);
    titleFont.setWeight(row.boldTitle ? QFont::Bold : QFont::Normal);
    applyLabelStyle(*title_, titleFont, theme.textColor);
    texts->addWidget(title_);
    // An empty subtitle or footnote gets no label at all, so a row with only a title has no blank
    // line under it and stays centred beside its mark.
    if (!row.subtitle.isEmpty()) {
        auto* subtitle = new ElidedTextLabel(row.subtitle, row.oneLineSubtitle ? 1 : 2);
        subtitle->setObjectName(QStringLiteral("portalRowSubtitle"));
        subtitle->setTextFont(theme.font(TextRole::bodyMedium));
        subtitle->setColor(theme.mutedText());
        texts->addWidget(subtitle);
    }
    if (!row.footnote.isEmpty()) {
        auto* footnote = new ElidedTextLabel(row.footnote, 1);
        footnote->setObjectName(QStringLiteral("portalRowFootnote"));
        QFont small = theme.font(TextRole::bodySmall);
        small.setPixelSize(12);
        footnote->setTextFont(small);
        footnote->setColor(Qt::gray);
        // Comes on top of the column's spacing of 2, so the footnote stands 6 below the text above
        // it.
        texts->addSpacing(4);
        texts->addWidget(footnote);
    }
    // The stretch gives the texts all the spare width, which keeps the end widget at the row's far
    // side.
    line->addLayout(texts, 1);
    if (QWidget* end = portalRowEndWidget(row.end)) line->addWidget(end, 0, Qt::AlignVCenter);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // With no card to pad it, a plain row replaces the line's zero margins with its own, and card_
    // stays null.
    if (!card) {
        line->setContentsMargins(16, 8, 16, 8);
        outer->addWidget(body);
        return;
    }
    // The card's margin of 16 and padding of 16 add up, so its contents begin 32 in from the row's
    // sides, against 16 in a plain row.
    card_ = new MorvikCard(
        body, {.padding = QMargins(16, 12, 16, 12), .onTap = std::move(onTap), .margin = QMargins(16, 4, 16, 4)});
    outer->addWidget(card_);
}

} // namespace morvik
