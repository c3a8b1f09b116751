/*
 * Draws the navigation column and keeps it in step with the signed-in user, the collapsed setting,
 * the filter text, the location and the theme. The constructor builds the fixed parts once; the
 * header, the list and the footer are holders whose contents the render methods throw away and
 * build again. A change of user rebuilds the list and the footer, a change of the collapsed
 * setting rebuilds all three, typing rebuilds the list alone, and a new location only changes the
 * selection of the tiles already there. Taps go out through shell_actions, and the collapsed
 * setting comes back through its provider.
 */
#include "app/shell/dashboard/app_sidebar.h"

#include "app/core/presentation/elided_text_label.h"
#include "app/shell/dashboard/nav_item_tile.h"
#include "app/shell/dashboard/shell_actions.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/shell/dashboard/sidebar_logo.h"
#include "app/shell/dashboard/user_profile_tile.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/animation_policy.h"
#include "app/core/theme/appearance_providers.h"
#include "app/core/theme/material_icons.h"
#include "app/core/theme/theme_palette.h"
#include "app/features/auth/presentation/auth_notifier.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

// Empties a layout; the widgets go on the next turn of the event loop, since the one that asked for
// the change (a sign-out button) may still be handling its click.
void clearLayout(QLayout& layout) {
    // takeAt gives up ownership of the item, so it is deleted here; that leaves its widget alive.
    // The widget stays a child of its parent until deleteLater takes effect, and without hide it
    // would go on being painted beside its replacement.
    while (QLayoutItem* item = layout.takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

AppSidebar::AppSidebar(ProviderContainer& container, QString location, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container), location_(std::move(location)),
      column_(new QVBoxLayout(this)), header_(new QWidget(this)), filterBlock_(new QWidget(this)),
      filter_(new QLineEdit(filterBlock_)), caption_(new ElidedTextLabel(QStringLiteral("MODULES"), 1, filterBlock_)),
      list_(new QVBoxLayout), footer_(new QWidget(this)), widthAnimation_(new QVariantAnimation(this)) {
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    filter_->setPlaceholderText(QStringLiteral("Filter modules\u2026"));
    filter_->setClearButtonEnabled(true);
    searchGlyph_ = filter_->addAction(QIcon(), QLineEdit::LeadingPosition);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Kept in a member because every rebuild of the list reads it, including those set off by
        // a new user or by collapsing.
        filterText_ = text;
        renderList();
    });
    auto* filterColumn = new QVBoxLayout(filterBlock_);
    filterColumn->setContentsMargins(14, 4, 14, 4);
    filterColumn->setSpacing(12);
    filterColumn->addWidget(filter_);
    filterColumn->addWidget(caption_);

    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    auto* listHost = new QWidget;
    listHost->setObjectName(QStringLiteral("sidebarList"));
    auto* listColumn = new QVBoxLayout(listHost);
    listColumn->setContentsMargins(0, 4, 0, 8);
    listColumn->setSpacing(0);
    list_->setSpacing(2);
    // The tiles have their own layout above a stretch, so a short list stays at the top and
    // renderList can empty list_ without losing the stretch.
    listColumn->addLayout(list_);
    listColumn->addStretch();
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The host takes the viewport's width, so the tiles narrow and widen with the sidebar and need
    // no horizontal bar.
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidget(listHost);
    // The sidebar paints its own surface behind the list.
    scroll_->viewport()->setAutoFillBackground(false);
    listHost->setAutoFillBackground(false);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    // The render methods use the layouts of these holders without a null check, so they must exist
    // before setCollapsed first runs below.
    for (QWidget* slot : {header_, footer_})
        (new QVBoxLayout(slot))->setContentsMargins(0, 0, 0, 0);

    column_->addWidget(header_);
    column_->addWidget(filterBlock_);
    column_->addWidget(scroll_, 1);
    column_->addWidget(divider);
    column_->addWidget(footer_);

    widthAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(widthAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& width) { setFixedWidth(width.toInt()); });

    scope_.watch(authProvider, [this](const AuthState&) {
        renderList();
        renderFooter();
    });
    scope_.watch(sidebarCollapsedProvider, [this](bool collapsed) { setCollapsed(collapsed, true); });
    // Fills the header, the list and the footer for the first time and sets the starting width at
    // once, without animation.
    setCollapsed(container.read(sidebarCollapsedProvider), false);

    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &AppSidebar::applyTheme);
    applyTheme();
}

QList<NavItemTile*> AppSidebar::tiles() const {
    QList<NavItemTile*> shown;
    // Goes through the layout, not the child widgets: replaced tiles stay children until the event
    // loop deletes them, but have already left the layout.
    for (int i = 0; i < list_->count(); ++i) {
        if (auto* tile = qobject_cast<NavItemTile*>(list_->itemAt(i)->widget())) shown.append(tile);
    }
    return shown;
}

// The contents switch to the new form at once and only the width moves gradually. The filter field
// is hidden but its text still applies, so a collapsed sidebar goes on listing only the matching
// destinations.
void AppSidebar::setCollapsed(bool collapsed, bool animate) {
    collapsed_ = collapsed;
    filterBlock_->setVisible(!collapsed_);
    renderHeader();
    renderList();
    renderFooter();

    const int target = collapsed_ ? collapsedWidth : expandedWidth;
    // A change in mid-animation starts from the width reached so far: stopped at 150 on the way
    // from 268 to 76, the sidebar runs from 150 back to 268 instead of jumping.
    widthAnimation_->stop();
    const int duration = animate ? AnimationPolicy::duration(widthChangeMs) : 0;
    // The width is fixed even when it already equals the target, since the widget's limits may
    // still allow other widths.
    if (duration == 0 || width() == target) {
        setFixedWidth(target);
        return;
    }
    widthAnimation_->setDuration(duration);
    widthAnimation_->setStartValue(width());
    widthAnimation_->setEndValue(target);
    widthAnimation_->start();
}

void AppSidebar::setLocation(const QString& location) {
    if (location == location_) return;
    // Stored as well as shown, because later rebuilds of the list take the selection from it.
    location_ = location;
    // The same tiles show the new selection: a rebuilt list would lose the scroll position, and the
    // focus of the tapped tile would wander off with the tiles taken away.
    for (NavItemTile* tile : tiles())
        tile->setSelected(isNavItemSelected(tile->destination(), location_));
}

void AppSidebar::renderHeader() {
    clearLayout(*header_->layout());
    // The logo is told its form at construction, so a change of form needs a new one.
    logo_ = new SidebarLogo(collapsed_, [this] { shell_actions::toggleSidebar(container_); });
    header_->layout()->addWidget(logo_);
}

void AppSidebar::renderList() {
    clearLayout(*list_);
    const auto items = filterNavItems(getNavItems(shell_actions::signedInUser(container_)), filterText_);
    for (const NavDestination& item : items) {
        // item refers into the local list, which is gone when this method returns, so the callback
        // keeps its own copy of the route.
        const QString route = item.route;
        list_->addWidget(
            new NavItemTile(item, isNavItemSelected(item, location_), collapsed_, [this, route] { navigate(route); }));
    }
}

void AppSidebar::renderFooter() {
    clearLayout(*footer_->layout());
    // Just one of the two is made below, so both are cleared first; a pointer left over would
    // refer to a widget about to be deleted.
    profile_ = nullptr;
    signOut_ = nullptr;
    const auto signOut = [this] { shell_actions::signOut(container_); };
    if (collapsed_) {
        signOut_ = new ShellIconButton(QStringLiteral("logout"), QStringLiteral("Sign out"), signOut);
        signOut_->setTone(ShellIconButton::Tone::muted);
        // The constructor gave the footer a QVBoxLayout, which makes this cast valid; QLayout's
        // own addWidget takes no alignment.
        auto* footer = static_cast<QVBoxLayout*>(footer_->layout());
        footer->setContentsMargins(0, 10, 0, 12);
        footer->addWidget(signOut_, 0, Qt::AlignHCenter);
        return;
    }
    // The layout outlives its contents, so the margins of the collapsed form must be taken back.
    footer_->layout()->setContentsMargins(0, 0, 0, 0);
    profile_ = new UserProfileTile(shell_actions::signedInUser(container_), signOut);
    footer_->layout()->addWidget(profile_);
}

void AppSidebar::navigate(const QString& route) {
    shell_actions::goTo(container_, route);
    if (onNavigated_) onNavigated_();
}

// Runs at construction and on each theme change. The font, the colours, the style sheet and the
// glyph are copies of theme values and would not follow a change by themselves.
void AppSidebar::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    QFont captionFont = theme.font(TextRole::labelSmall);
    captionFont.setWeight(QFont::Bold);
    captionFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    caption_->setTextFont(captionFont);
    caption_->setColor(theme.mutedText());
    // A slim bar without arrows, so the list keeps its width.
    scroll_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 32px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(withOpacity(theme.mutedText(), 0.35).name(QColor::HexArgb)));
    const QColor hint = theme.input.hint;
    searchGlyph_->setIcon(MaterialIcons::icon(QStringLiteral("search"), 18, hint, hint));
    update();
}

void AppSidebar::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    painter.fillRect(rect(), theme.navigationRail.background);
    // The edge line lies inside the sidebar's width: with a thickness of 1 and a width of 268 it
    // covers x = 267.
    painter.fillRect(QRect(width() - theme.divider.thickness, 0, theme.divider.thickness, height()),
                     theme.divider.color);
}

} // namespace morvik
