#pragma once

#include <QtWidgets/QLabel>

namespace morvik {

struct ManagedUser;

// A round badge with the user's initials.
class UserAvatar final : public QLabel {
    Q_OBJECT

public:
    static constexpr int radius = 20;

    explicit UserAvatar(const ManagedUser& user, QWidget* parent = nullptr);

    // The initials of both names; without names, the e-mail's first letter, else "U".
    static QString initialsOf(const ManagedUser& user);

private:
    void applyTheme();
};

} // namespace morvik
