/*
 * Shows an avatar that opens a popup menu and turns the picked entry into one of two callbacks.
 * The constructor builds the avatar, menu and heading once; setUser then fills in texts, fonts and
 * colours, and runs again with the kept options when the theme changes. A tap leads to open, and
 * the menu's triggered signal to choose, which tells the entries apart by the value stored in
 * their data and not by their text.
 */
#include "app/shell/dashboard/user_avatar_menu.h"

#include "app/shell/dashboard/initials_avatar.h"
#include "app/core/theme/active_theme.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidgetAction>

namespace morvik {

namespace {

// The menu's disabled first entry: the name over the role.
QWidget* headingWidget(QWidget* parent) {
    auto* heading = new QWidget(parent);
    auto* column = new QVBoxLayout(heading);
    column->setContentsMargins(16, 10, 16, 8);
    column->setSpacing(2);
    // The labels get object names because only the heading is kept; setUser looks them up by these
    // names, so a rename must be made in both places.
    auto* name = new QLabel(heading);
    name->setObjectName(QStringLiteral("accountName"));
    auto* role = new QLabel(heading);
    role->setObjectName(QStringLiteral("accountRole"));
    column->addWidget(name);
    column->addWidget(role);
    return heading;
}

} // namespace

// heading_ is built with menu_ as its parent, so menu_ must stay declared before it in the class:
// members are initialised in the order of their declaration.
UserAvatarMenu::UserAvatarMenu(UserAvatarMenuOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), avatar_(new InitialsAvatar(avatarSize, true, this)),
      menu_(new QMenu(this)), heading_(headingWidget(menu_)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(avatar_);
    avatar_->setToolTip(QStringLiteral("Account menu"));
    avatar_->setAccessibleName(QStringLiteral("Account menu"));
    avatar_->setOnTap([this] { open(); });

    auto* headingAction = new QWidgetAction(menu_);
    headingAction->setDefaultWidget(heading_);
    // A disabled entry can't be picked, so the heading never reaches choose.
    headingAction->setEnabled(false);
    menu_->addAction(headingAction);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Settings"))->setData(QString::fromLatin1(settingsValue));
    menu_->addAction(QStringLiteral("Sign Out"))->setData(QString::fromLatin1(signOutValue));
    connect(menu_, &QMenu::triggered, this, [this](QAction* action) { choose(action->data().toString()); });

    setUser(options_.initials, options_.displayName, options_.roleLabel);
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this,
            [this] { setUser(options_.initials, options_.displayName, options_.roleLabel); });
}

void UserAvatarMenu::setUser(const QString& initials, const QString& displayName, const QString& roleLabel) {
    options_.initials = initials;
    options_.displayName = displayName;
    options_.roleLabel = roleLabel;
    avatar_->setInitials(initials);

    const AppThemeData& theme = ActiveTheme::data();
    auto* name = heading_->findChild<QLabel*>(QStringLiteral("accountName"));
    QFont nameFont = theme.font(TextRole::titleSmall);
    nameFont.setWeight(QFont::Bold);
    name->setFont(nameFont);
    name->setText(displayName);
    // The heading is a disabled entry, but it reads in the normal colours.
    QPalette nameColors = name->palette();
    // Without a colour group, setColor sets the colour for all groups, the disabled one included.
    nameColors.setColor(QPalette::WindowText, theme.textColor);
    name->setPalette(nameColors);
    auto* role = heading_->findChild<QLabel*>(QStringLiteral("accountRole"));
    role->setFont(theme.font(TextRole::bodySmall));
    role->setText(roleLabel);
    QPalette roleColors = role->palette();
    roleColors.setColor(QPalette::WindowText, theme.mutedText());
    role->setPalette(roleColors);
    // A hidden label takes no room in the layout, so without a role the heading shrinks to the
    // name.
    role->setVisible(!roleLabel.isEmpty());
}

const QString& UserAvatarMenu::initials() const {
    return avatar_->initials();
}

void UserAvatarMenu::open() {
    // Right-aligned with the avatar, so the menu stays inside the window at the bar's end.
    const QSize size = menu_->sizeHint();
    // With the avatar's right edge at x 1000 and a menu 180 wide, the menu starts at x 820.
    // menuOffset is 8 more than avatarSize, which leaves a small gap below the avatar.
    const QPoint topRight = avatar_->mapToGlobal(QPoint(avatar_->width(), menuOffset));
    menu_->popup(QPoint(topRight.x() - size.width(), topRight.y()));
}

void UserAvatarMenu::choose(const QString& value) {
    // The callbacks are optional: an entry whose callback is empty closes the menu and does
    // nothing more.
    if (value == QLatin1String(settingsValue) && options_.onSettings) {
        options_.onSettings();
    } else if (value == QLatin1String(signOutValue) && options_.onSignOut) {
        options_.onSignOut();
    }
}

} // namespace morvik
