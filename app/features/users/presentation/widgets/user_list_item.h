#pragma once

#include "app/features/users/domain/managed_user.h"

#include <QtWidgets/QFrame>

#include <functional>

class QLabel;
class QToolButton;

namespace morvik {

// One user of the list: avatar, name, e-mail, role and status chips, and the edit and delete buttons.
class UserListItem final : public QFrame {
    Q_OBJECT

public:
    static inline const QColor activeColor = QColor::fromRgba(0xFF22C55E);
    static inline const QColor inactiveColor = QColor::fromRgba(0xFFEF4444);

    UserListItem(ManagedUser user, std::function<void()> onEdit, std::function<void()> onDelete,
                 QWidget* parent = nullptr);

    const ManagedUser& user() const { return user_; }
    QToolButton* editButton() const { return edit_; }
    QToolButton* deleteButton() const { return delete_; }

private:
    void applyTheme();

    ManagedUser user_;
    QLabel* statusChip_;
    QLabel* roleChip_;
    QToolButton* edit_;
    QToolButton* delete_;
};

} // namespace morvik
