/*
 * Draws one user as a bordered row with an avatar, the name and e-mail, two chips and two buttons.
 * The row keeps its own copy of the user and leaves the actions to the callbacks it is given. The
 * constructor builds the layout, and applyTheme then sets the colours and icons, again on each
 * theme change.
 */
#include "app/features/users/presentation/widgets/user_list_item.h"

#include "app/core/theme/active_theme.h"
#include "app/core/theme/app_theme_data.h"
#include "app/core/theme/material_icons.h"
#include "app/features/users/presentation/widgets/user_avatar.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

namespace {

constexpr int iconSize = 20;

// The HexArgb form keeps the alpha part, without which the faint chip background would come out
// solid.
QString chipStyle(const QColor& text, const QColor& background) {
    return QStringLiteral("color: %1; background: %2; border-radius: 6px; padding: 2px 8px;")
        .arg(text.name(QColor::HexArgb), background.name(QColor::HexArgb));
}

// Works on its own copy, so the caller's colour keeps its opacity.
QColor tenPercent(QColor color) {
    color.setAlphaF(0.1f);
    return color;
}

QToolButton* iconButton(const QString& tooltip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setToolTip(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

} // namespace

// The parameter is moved from first, so all that follows reads user_ instead. Members are
// initialised in the order of their declaration, so user_ has to be declared before the chips that
// use it. Both callbacks must be set, since calling an empty std::function throws.
UserListItem::UserListItem(ManagedUser user, std::function<void()> onEdit, std::function<void()> onDelete,
                           QWidget* parent)
    : QFrame(parent), user_(std::move(user)),
      statusChip_(new QLabel(user_.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"))),
      roleChip_(new QLabel(managedUserRoleLabel(user_.role))), edit_(iconButton(QStringLiteral("Edit User"), this)),
      delete_(iconButton(QStringLiteral("Delete User"), this)) {
    setObjectName(QStringLiteral("userListItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(12);
    row->addWidget(new UserAvatar(user_, this));

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* title = new QLabel(user_.fullName(), this);
    title->setObjectName(QStringLiteral("userTitle"));
    QFont titleFont = title->font();
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    text->addWidget(title);
    auto* email = new QLabel(user_.email, this);
    email->setObjectName(QStringLiteral("userEmail"));
    text->addWidget(email);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    roleChip_->setObjectName(QStringLiteral("roleChip"));
    statusChip_->setObjectName(QStringLiteral("statusChip"));
    chips->addWidget(roleChip_);
    chips->addWidget(statusChip_);
    chips->addStretch();
    text->addLayout(chips);
    // The stretch gives the text all spare width and keeps the buttons at the right edge.
    row->addLayout(text, 1);

    row->addWidget(edit_);
    row->addWidget(delete_);
    connect(edit_, &QToolButton::clicked, this, [onEdit = std::move(onEdit)] { onEdit(); });
    connect(delete_, &QToolButton::clicked, this, [onDelete = std::move(onDelete)] { onDelete(); });

    // Comes last because it styles the chips and buttons, which have to exist by then.
    applyTheme();
    connect(&ActiveTheme::instance(), &ActiveTheme::changed, this, &UserListItem::applyTheme);
}

void UserListItem::applyTheme() {
    const ColorScheme& colors = ActiveTheme::data().colors;
    // The selector matches the object name set in the constructor and limits the border to the
    // row; a bare rule would put a border on the child widgets too.
    setStyleSheet(QStringLiteral("#userListItem { border: 1px solid %1; border-radius: 12px; }")
                      .arg(colors.outlineVariant.name(QColor::HexArgb)));
    roleChip_->setStyleSheet(chipStyle(colors.onSurfaceVariant, colors.surfaceContainerHigh));
    // The status colour depends on the user and not on the colour scheme. It serves twice: at full
    // strength for the text and at a tenth of the opacity behind it.
    const QColor status = user_.isActive ? activeColor : inactiveColor;
    statusChip_->setStyleSheet(chipStyle(status, tenPercent(status)));
    // The colours are passed in when an icon is made, so a new theme needs new icons.
    edit_->setIcon(MaterialIcons::icon(QStringLiteral("edit"), iconSize, colors.onSurfaceVariant, colors.outline));
    delete_->setIcon(MaterialIcons::icon(QStringLiteral("delete"), iconSize, colors.error, colors.outline));
}

} // namespace morvik
