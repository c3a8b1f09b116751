/*
 * Declares the form page as a widget that keeps the route's optional id, the chosen role and the
 * loaded user apart from the input widgets. The accessors hand out plain pointers to those
 * widgets, so a caller must not keep one longer than the screen lives.
 */
#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/users/domain/managed_user.h"

#include <QtWidgets/QWidget>

#include <optional>

class QAbstractButton;

namespace morvik {

template <class T> class AppDropdownField;
class MorvikPrimaryButton;
class MorvikTextField;

// Creates a user (without an id) or edits the user with the id.
class UserFormScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int maxFormWidth = 600;

    UserFormScreen(ProviderContainer& container, std::optional<QString> id, QWidget* parent = nullptr);

    // The id the route handed over; none for a new user.
    const std::optional<QString>& userId() const { return id_; }
    MorvikTextField* firstNameField() const { return _firstNameController; }
    MorvikTextField* lastNameField() const { return _lastNameController; }
    MorvikTextField* emailField() const { return _emailController; }
    AppDropdownField<ManagedUserRole>* roleField() const { return roleField_; }
    QAbstractButton* activeSwitch() const { return activeSwitch_; }
    MorvikPrimaryButton* saveButton() const { return save_; }

private:
    QWidget* buildForm();
    void _loadUser();
    void showUser(const ManagedUser& user);
    void _save();
    ManagedUser userFromFields() const;
    void leavePage();
    void showMessage(const QString& message);

    // Held by reference, so the container has to outlive the screen.
    ProviderContainer& container_;
    // As a member it is destroyed before the QWidget base class deletes the child widgets.
    ConsumerScope scope_;
    std::optional<QString> id_;
    // These three have no default value, unlike the pointers below, so the constructor must set
    // them before an accessor is used.
    MorvikTextField* _firstNameController;
    MorvikTextField* _lastNameController;
    MorvikTextField* _emailController;
    AppDropdownField<ManagedUserRole>* roleField_ = nullptr;
    QAbstractButton* activeSwitch_ = nullptr;
    MorvikPrimaryButton* save_ = nullptr;
    ManagedUserRole role_ = ManagedUserRole::student;
    // Empty until a user is put in.
    std::optional<ManagedUser> loadedUser_;
};

} // namespace morvik
