#pragma once

#include "app/core/state/consumer_scope.h"
#include "app/features/auth/presentation/login_form_state.h"

#include <QtCore/QFuture>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace morvik {

class LoginForm;
class LoginFormNotifier;

// The sign-in page ("/login"): the branding panel beside the form from 700 pixels wide, the mobile
// header above it below that. It only asks the sign-in state to sign in and shows the answers; the
// router's gate takes a signed-in user on to their home.
class LoginScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int desktopMinWidth = 700;
    static constexpr int formMaxWidth = 420;
    static constexpr int forgotPasswordHintMs = 4000;
    static inline const QColor errorColor = QColor::fromRgba(0xFFEF4444);
    static inline const QColor successColor = QColor::fromRgba(0xFF22C55E);

    explicit LoginScreen(ProviderContainer& container, QWidget* parent = nullptr);

    bool isDesktopLayout() const;
    LoginForm* form() const { return form_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildDesktopLayout();
    QWidget* buildMobileLayout();
    void useLayoutFor(int width);

    void handleSignIn();
    void handleGoogleSignIn();
    void handleForgotPassword();
    // Runs a request with the form busy; a text it answers shows as an error.
    void runRequest(const std::function<QFuture<std::optional<QString>>()>& request);
    bool isStillShown() const;
    void showMessage(const QString& text, const QColor& background);

    LoginFormNotifier& formNotifier() const;

    ProviderContainer& container_;
    ConsumerScope scope_;
    LoginForm* form_;
    QStackedLayout* layouts_;
    QVBoxLayout* desktopSlot_ = nullptr;
    QVBoxLayout* mobileSlot_ = nullptr;
    QWidget* desktop_ = nullptr;
    QWidget* mobile_ = nullptr;
};

} // namespace morvik
