#pragma once

#include "app/core/state/consumer_scope.h"

#include <QtWidgets/QWidget>

class QLabel;
class QPushButton;

namespace morvik {

// The signed-in student's card: the initials in a circle (radius 50), the full name and the e-mail
// ("??", "Student Name" and "No email" with nobody signed in), and "Sign Out", which starts the sign-out
// and does not wait for it (the router then leaves the portal).
class StudentPortalProfileScreen final : public QWidget {
    Q_OBJECT

public:
    explicit StudentPortalProfileScreen(ProviderContainer& container, QWidget* parent = nullptr);

    QString initials() const;
    QLabel* nameLabel() const { return name_; }
    QLabel* emailLabel() const { return email_; }
    QPushButton* signOutButton() const { return signOut_; }

private:
    void render();

    ProviderContainer& container_;
    ConsumerScope scope_;
    QWidget* badge_;
    QLabel* name_;
    QLabel* email_;
    QPushButton* signOut_;
};

} // namespace morvik
