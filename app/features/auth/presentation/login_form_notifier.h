#pragma once

#include "app/core/state/notifier.h"
#include "app/core/state/provider_container.h"
#include "app/features/auth/presentation/login_form_state.h"

namespace morvik {

// Holds the sign-in form's state and runs its password-reset request.
class LoginFormNotifier final : public Notifier<LoginFormState> {
public:
    void setLoading(bool loading);
    void clearError();
    void toggleRememberMe();
    void togglePasswordVisibility();
    // Asks the sign-in service for a reset mail to `email`; false with the failure kept in errorMessage.
    bool sendPasswordReset(const QString& email);

protected:
    LoginFormState build(Ref& ref) override;
};

// Disposed when no sign-in screen uses it, so each visit starts afresh.
extern const NotifierProvider<LoginFormNotifier> loginFormProvider;

} // namespace morvik
