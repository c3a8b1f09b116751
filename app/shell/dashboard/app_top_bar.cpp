/*
 * Builds the row of controls across the top of the frame and keeps them in step with their
 * sources. Watched providers drive the account menu, the appearance button, the theme switch and
 * the bell's count; the owner of the bar supplies the title, the menu button's state and the
 * command palette's action; the window's width decides between search button and search box. The
 * controls are made once and later only shown, hidden or relabelled. Clicks go out through
 * shell_actions, the router or the callbacks given in.
 */
#include "app/shell/dashboard/app_top_bar.h"

#include "app/core/navigation/erp_navigation.h"
#include "app/core/presentation/elided_text_label.h"
#include "app/shell/dashboard/notification_bell.h"
#include "app/shell/dashboard/offline_desk_badge.h"
#include "app/shell/dashboard/shell_actions.h"
#include "app/shell/dashboard/shell_icon_button.h"
#include "app/shell/dashboard/top_bar_search_box.h"
#include "app/shell/dashboard/user_avatar_menu.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/theme/active_theme.h"
#include "app/core/theme/appearance_providers.h"
#include "app/core/theme/theme_palette.h"
#include "app/features/auth/presentation/auth_notifier.h"
#include "app/features/communication/presentation/notification_providers.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>

namespace morvik {

namespace {
const QString searchLocation = QStringLiteral("/dashboard/search");
constexpr double lightOpacity = 0.96;
constexpr double darkOpacity = 0.92;
} // namespace

AppTopBar::AppTopBar(ProviderContainer& container, AppTopBarOptions options, QWidget* parent)
    : QWidget(parent), container_(container), scope_(container) {
    setFixedHeight(barHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Makes click handlers that outlive this constructor: the location is copied into each, while
    // the container is held by reference and so must outlive the bar.
    const auto goTo = [&container](const QString& location) {
        return [&container, location] { shell_actions::goTo(container, location); };
    };

    // Only onMenu is moved out of the options, so the title and showMenuButton can still be read
    // further down.
    menuButton_ =
        new ShellIconButton(QStringLiteral("menu"), QStringLiteral("Open menu"), std::move(options.onMenu), this);
    backButton_ = new ShellIconButton(
        QStringLiteral("arrow_back"), QStringLiteral("Back"), [this] { goBack(); }, this);
    title_ = new ElidedTextLabel(options.title, 1, this);
    title_->setObjectName(QStringLiteral("topBarTitle"));
    title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    searchButton_ =
        new ShellIconButton(QStringLiteral("search"), QStringLiteral("Global Search"), goTo(searchLocation), this);
    searchBox_ = new TopBarSearchBox(goTo(searchLocation), this);
    paletteButton_ = new ShellIconButton(
        QStringLiteral("keyboard"), QStringLiteral("Command Palette"),
        [this] {
            // Looked up at the click, since the action arrives after construction, if at all; the
            // button stays hidden until then.
            if (togglePalette_) togglePalette_();
        },
        this);
    paletteButton_->setObjectName(QStringLiteral("topBarCommandPalette"));
    paletteButton_->setVisible(false);
    messagesButton_ = new ShellIconButton(QStringLiteral("chat_bubble_outline"), QStringLiteral("Messages"),
                                          goTo(QStringLiteral("/dashboard/chat")), this);
    bell_ = new NotificationBell(goTo(QStringLiteral("/dashboard/notifications")), this);
    themeButton_ = new ShellIconButton(
        QStringLiteral("dark_mode"), QStringLiteral("Dark mode"),
        [&container] { shell_actions::toggleTheme(container); }, this);
    appearanceButton_ = new ShellIconButton(QStringLiteral("palette"), QStringLiteral("Appearance"),
                                            goTo(QStringLiteral("/dashboard/settings/appearance")), this);
    accountMenu_ = new UserAvatarMenu({.onSignOut = [&container] { shell_actions::signOut(container); },
                                       .onSettings = goTo(QStringLiteral("/dashboard/settings"))},
                                      this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(4);
    row->addWidget(menuButton_);
    row->addWidget(backButton_);
    row->addSpacing(4);
    // The title has the only stretch factor in the row, so it takes the spare width and keeps the
    // controls after it at the right edge.
    row->addWidget(title_, 1, Qt::AlignVCenter);
    row->addSpacing(12);
    row->addWidget(searchButton_);
    row->addWidget(searchBox_, 0, Qt::AlignVCenter);
    row->addSpacing(4);
    offlineBadge_ = new OfflineDeskBadge(container, this);
    row->addWidget(offlineBadge_, 0, Qt::AlignVCenter);
    // The casts give the list one element type; pointers to different classes would not be deduced
    // as QWidget pointers.
    for (QWidget* control :
         {static_cast<QWidget*>(paletteButton_), static_cast<QWidget*>(messagesButton_), static_cast<QWidget*>(bell_),
          static_cast<QWidget*>(themeButton_), static_cast<QWidget*>(appearanceButton_)})
        row->addWidget(control);
    row->addSpacing(8);
    row->addWidget(accountMenu_);

    menuButton_->setVisible(options.showMenuButton);
    backButton_->setVisible(ErpNavigation::shouldShowBack(*container.read(appRouterProvider)));

    scope_.watch(authProvider, [this](const AuthState& auth) { renderUser(auth); });
    scope_.watch(themeModeProvider, [this](ThemeMode mode) { renderThemeMode(mode); });
    scope_.watch(unreadNotificationsCountProvider, [this](int count) { bell_->setCount(count); });
    // The watches above are for changes; these calls put in the values that hold now, so the bar
    // is right before anything changes.
    renderUser(container.read(authProvider));
    renderThemeMode(container.read(themeModeProvider));
    bell_->setCount(container.read(unreadNotificationsCountProvider));

    // The bar is the receiver, so the connection ends with it although ActiveTheme lives on.
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &AppTopBar::applyTheme);
    applyTheme();
    // A first choice only, as the bar may not be in its final window yet; resizeEvent settles it.
    fitSearchToWindow();
}

void AppTopBar::setShowMenuButton(bool show) {
    menuButton_->setVisible(show);
}

void AppTopBar::setCommandPaletteAction(std::function<void()> toggle) {
    togglePalette_ = std::move(toggle);
    // The button follows the action: an empty function hides it again, so it is not shown with
    // nothing to run.
    paletteButton_->setVisible(static_cast<bool>(togglePalette_));
}

void AppTopBar::showLocation(const QString& title) {
    title_->setText(title);
    // The title comes from the caller but the way back is asked of the router, so the router must
    // already stand at the new location when this is called.
    backButton_->setVisible(ErpNavigation::shouldShowBack(*container_.read(appRouterProvider)));
}

QString AppTopBar::title() const {
    return title_->text();
}

void AppTopBar::renderUser(const AuthState& auth) {
    const std::optional<AppUser>& user = auth.user();
    accountMenu_->setUser(user ? user->initials() : QStringLiteral("??"),
                          user ? user->fullName() : QStringLiteral("User"),
                          user ? userRoleLabel(user->role) : QString());
    appearanceButton_->setVisible(user && user->role == UserRole::superAdmin);
}

void AppTopBar::renderThemeMode(ThemeMode mode) {
    // The button names the mode to switch to, not the one in force: in dark mode it offers Light
    // mode, in any other mode Dark mode.
    const bool dark = mode == ThemeMode::dark;
    themeButton_->setIconName(dark ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    themeButton_->setTooltipText(dark ? QStringLiteral("Light mode") : QStringLiteral("Dark mode"));
}

void AppTopBar::fitSearchToWindow() {
    // Measures the window, not the bar, which is narrower when the sidebar stands beside it. At
    // 1000 the box shows without its hint, at 1100 with it, and at 899 only the button shows.
    const int windowWidth = window()->width();
    const bool box = windowWidth >= searchBoxFromWidth;
    searchButton_->setVisible(!box);
    searchBox_->setVisible(box);
    searchBox_->setShortcutHintVisible(windowWidth >= shortcutHintFromWidth);
}

void AppTopBar::goBack() {
    ErpNavigation::goBack(*container_.read(appRouterProvider), shell_actions::signedInUser(container_));
}

void AppTopBar::applyTheme() {
    const AppThemeData& theme = ActiveTheme::data();
    // The label needs its font and colour set; the background and the line are read from the theme
    // while painting, so a repaint is enough for them.
    title_->setTextFont(interFont(theme.appBar.titleText));
    title_->setColor(theme.appBar.title);
    update();
}

void AppTopBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The search follows the window, which resizes this bar whenever its own width changes.
    fitSearchToWindow();
}

void AppTopBar::paintEvent(QPaintEvent*) {
    const AppThemeData& theme = ActiveTheme::data();
    QPainter painter(this);
    // Nearly opaque: 0.96 in a light theme, 0.92 in a dark one. The line below is drawn over it
    // inside the bar's height: with a thickness of 1 it covers y = 67, the last of the 68 rows.
    painter.fillRect(rect(), withOpacity(theme.appBar.background, theme.dark ? darkOpacity : lightOpacity));
    painter.fillRect(QRect(0, height() - theme.divider.thickness, width(), theme.divider.thickness),
                     theme.divider.color);
}

} // namespace morvik
