/*
 * Builds a page from a fixed description instead of from providers. The constructor lays out, from
 * top to bottom, an optional sample line, the caller's own widgets, the described rows and a
 * stretch, then adds an optional floating button. rowWidget turns a description into a list tile
 * and decides what reacts to a tap: a button, the card or a surface around a plain row. All of
 * these navigate through goTo. Colours and fonts are read from the active theme while the widgets
 * are built.
 */
#include "app/features/portals/presentation/shared/portal_fixed_page.h"

#include "app/core/presentation/filled_icon_button.h"
#include "app/core/presentation/label_style.h"
#include "app/core/presentation/morvik_card.h"
#include "app/core/presentation/tappable_surface.h"
#include "app/core/presentation/widgets/icon_avatar.h"
#include "app/core/presentation/widgets/list_tile.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int portalFixedIconSize = 24;
constexpr int portalFixedSmallText = 12;

QLabel* portalSampleLineLabel() {
    auto* line = new QLabel(portalSampleLine);
    line->setObjectName(QStringLiteral("portalSampleLine"));
    line->setWordWrap(true);
    const AppThemeData& theme = ActiveTheme::data();
    QFont font = theme.font(TextRole::bodyMedium);
    font.setItalic(true);
    applyLabelStyle(*line, font, theme.mutedText());
    return line;
}

QWidget* portalFixedLeadWidget(const PortalFixedLead& lead) {
    switch (lead.kind) {
    case PortalFixedLead::Kind::none:
        return nullptr;
    case PortalFixedLead::Kind::icon:
        return iconLabel(lead.content, portalFixedIconSize, lead.color);
    case PortalFixedLead::Kind::circledIcon:
        return iconAvatar(lead.content);
    case PortalFixedLead::Kind::letters:
        return letterAvatar(lead.content);
    }
    // Reached only by a kind outside the listed ones; like none, it gives the row no leading
    // widget.
    return nullptr;
}

QWidget* portalFixedEndWidget(const PortalFixedEnd& end) {
    const AppThemeData& theme = ActiveTheme::data();
    switch (end.kind) {
    case PortalFixedEnd::Kind::none:
        return nullptr;
    case PortalFixedEnd::Kind::arrow:
        return iconLabel(QStringLiteral("arrow_forward_ios"), 16);
    case PortalFixedEnd::Kind::icon:
        return iconLabel(end.content, portalFixedIconSize);
    case PortalFixedEnd::Kind::text:
    case PortalFixedEnd::Kind::smallText: {
        auto* label = new QLabel(end.content);
        label->setObjectName(QStringLiteral("portalFixedEnd"));
        QFont font = theme.font(TextRole::bodyMedium);
        if (end.kind == PortalFixedEnd::Kind::smallText) font.setPixelSize(portalFixedSmallText);
        // An invalid QColor means that the description set no colour, so the theme's muted text
        // colour is used.
        applyLabelStyle(*label, font, end.color.isValid() ? end.color : theme.mutedText());
        return label;
    }
    }
    return nullptr;
}

} // namespace

PortalFixedPage::PortalFixedPage(ProviderContainer& container, PortalFixedPageContent content,
                                 std::vector<QWidget*> above, QWidget* parent)
    : QWidget(parent), container_(container), content_(std::move(content)) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(*this);
    QVBoxLayout* column = scaffold->column();
    // Sets three sides and keeps the scaffold's own bottom margin.
    column->setContentsMargins(margin, margin, margin, column->contentsMargins().bottom());
    // Cards are parted by 8 pixels of space; plain rows touch, and may have dividers instead.
    column->setSpacing(content_.cards ? 8 : 0);
    if (content_.sample) {
        sampleLine_ = portalSampleLineLabel();
        column->addWidget(sampleLine_);
        column->addSpacing(12);
    }
    for (QWidget* widget : above)
        column->addWidget(widget);
    for (size_t i = 0; i < content_.rows.size(); ++i) {
        // Skipping index 0 puts dividers between rows only: three plain rows get two.
        if (!content_.cards && content_.dividers && i > 0) column->addWidget(themedDivider());
        column->addWidget(rowWidget(content_.rows[i]));
    }
    // Takes up the spare height so that the rows stay at the top.
    column->addStretch(1);
    if (!content_.floatingIcon.isEmpty()) {
        floating_ = new FilledIconButton(content_.floatingIcon, QString(), goTo(content_.floatingTarget));
        floating_->setObjectName(QStringLiteral("portalFloatingButton"));
        scaffold->addFloatingButton(floating_);
    }
}

QWidget* PortalFixedPage::rowWidget(const PortalFixedRow& fixed) {
    const bool hasButton = !fixed.buttonText.isEmpty() || !fixed.buttonIcon.isEmpty();
    // A button takes over the row's target, so a row with both a target and a button reacts on the
    // button alone.
    const bool rowTaps = !fixed.target.isEmpty() && !hasButton;
    QWidget* trailing = portalFixedEndWidget(fixed.end);
    QPushButton* button = nullptr;
    if (hasButton) {
        button = new QPushButton(fixed.buttonText);
        button->setObjectName(QStringLiteral("portalRowButton"));
        button->setCursor(Qt::PointingHandCursor);
        if (!fixed.buttonIcon.isEmpty()) {
            const AppThemeData& theme = ActiveTheme::data();
            button->setProperty("buttonStyle", QStringLiteral("text"));
            button->setIcon(MaterialIcons::icon(fixed.buttonIcon, 16, theme.textColor, theme.mutedText()));
            button->setToolTip(QStringLiteral("Open"));
        }
        connect(button, &QPushButton::clicked, this, goTo(fixed.target));
        // The tile has one trailing place, so an end mark and a button are wrapped together, mark
        // first.
        if (trailing) {
            auto* both = new QWidget;
            auto* row = new QHBoxLayout(both);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(trailing);
            row->addWidget(button);
            trailing = both;
        } else {
            trailing = button;
        }
    }
    // Pushed even when null, so that index i in rowButtons_ belongs to row i, as it does in
    // rowTiles_ and rowSurfaces_.
    rowButtons_.push_back(button);
    auto* tile = new ListTile({.leading = portalFixedLeadWidget(fixed.lead),
                               .title = fixed.title,
                               .subtitle = fixed.subtitle,
                               .trailing = trailing,
                               .onTap = rowTaps && content_.cards ? goTo(fixed.target) : std::function<void()>(),
                               .dense = !content_.cards});
    rowTiles_.push_back(tile);
    if (content_.cards || !rowTaps) {
        // Records the card as the surface when the tile has one, otherwise the tile; the cast
        // gives both branches one pointer type.
        rowSurfaces_.push_back(tile->card() ? static_cast<QWidget*>(tile->card()) : tile);
        return tile;
    }
    // A plain row that leads somewhere: the whole row is the surface a person taps.
    auto* surface = new TappableSurface;
    surface->setObjectName(QStringLiteral("portalRowSurface"));
    auto* inside = new QVBoxLayout(surface);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(tile);
    surface->setOnTap(goTo(fixed.target));
    rowSurfaces_.push_back(surface);
    return surface;
}

std::function<void()> PortalFixedPage::goTo(const QString& target) const {
    // Copies the target, so the callback does not depend on the row description, but refers to the
    // container, which must outlive the widgets holding the callback. The router is looked up at
    // the tap, not while the page is built.
    return [&container = container_, target] { container.read(appRouterProvider)->go(target); };
}

} // namespace morvik
