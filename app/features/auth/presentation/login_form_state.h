#pragma once

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The transient state of the sign-in form; every visit to the sign-in screen starts from these values.
struct LoginFormState {
    bool isLoading = false; // a request of the form runs: its buttons are disabled or busy
    bool isPasswordVisible = false;
    bool rememberMe = true;
    // The last failure of a password-reset request; kept for the record, the screen shows its own text.
    std::optional<QString> errorMessage{};

    bool operator==(const LoginFormState&) const = default;
};

} // namespace morvik
