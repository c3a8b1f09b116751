#pragma once

#include "app/features/auth/presentation/login_form_state.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace morvik {

class MorvikPrimaryButton;
class MorvikTextField;

// The sign-in form's field checks: none when the text is valid, else the message under the field.
std::optional<QString> loginEmailError(const QString& text);
std::optional<QString> loginPasswordError(const QString& text);

// What the form's controls ask for; the screen runs the requests.
struct LoginFormActions {
    std::function<void()> onSignIn{};
    std::function<void()> onGoogleSignIn{};
    std::function<void()> onForgotPassword{};
    std::function<void()> onToggleRememberMe{};
    std::function<void()> onTogglePasswordVisibility{};
};

// The sign-in form: heading, e-mail, school and password fields, remember me and forgot password, the
// Sign In and Google buttons and the footer. It shows a LoginFormState and reports its controls' actions;
// its fields keep what was typed for as long as the form lives.
class LoginForm final : public QWidget {
    Q_OBJECT

public:
    explicit LoginForm(LoginFormActions actions, QWidget* parent = nullptr);

    void render(const LoginFormState& state);
    // Checks every field and shows their messages; true when all are valid.
    bool validate();

    QString email() const;
    QString password() const;
    QString schoolCodeOrTenantId() const;

    MorvikTextField* emailField() const { return email_; }
    MorvikTextField* schoolField() const { return school_; }
    MorvikTextField* passwordField() const { return password_; }

private:
    void buildFields();
    QWidget* buildOptionsRow();
    QWidget* buildDivider();
    void applyTheme();
    void paintVisibilityIcon();

    LoginFormActions actions_;
    QLabel* heading_;
    QLabel* subtitle_;
    MorvikTextField* email_ = nullptr;
    MorvikTextField* school_ = nullptr;
    MorvikTextField* password_ = nullptr;
    QToolButton* passwordVisibility_ = nullptr;
    QCheckBox* rememberMe_ = nullptr;
    QPushButton* forgotPassword_ = nullptr;
    MorvikPrimaryButton* signIn_ = nullptr;
    QLabel* dividerText_ = nullptr;
    QPushButton* google_ = nullptr;
    QLabel* footer_ = nullptr;
    QString visibilityIcon_;
};

} // namespace morvik
