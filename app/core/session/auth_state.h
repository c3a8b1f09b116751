#pragma once

#include "app/core/session/app_user.h"

#include <QtCore/QString>

#include <optional>
#include <type_traits>
#include <utility>

namespace morvik {

// Who is signed in: nobody yet known (start-up), a user, or nobody.
class AuthState {
public:
    enum class Kind { initial, authenticated, unauthenticated };

    static AuthState initial() { return AuthState(Kind::initial, std::nullopt); }
    static AuthState authenticated(AppUser user) { return AuthState(Kind::authenticated, std::move(user)); }
    static AuthState unauthenticated() { return AuthState(Kind::unauthenticated, std::nullopt); }

    Kind kind() const { return kind_; }
    bool isInitial() const { return kind_ == Kind::initial; }
    bool isAuthenticated() const { return kind_ == Kind::authenticated; }
    // The user of an authenticated state.
    const std::optional<AppUser>& user() const { return user_; }
    // The user while authenticated, none in every other state.
    std::optional<AppUser> signedInUser() const { return isAuthenticated() ? user_ : std::nullopt; }

    QString toString() const;
    bool operator==(const AuthState&) const = default;

private:
    AuthState(Kind kind, std::optional<AppUser> user) : kind_(kind), user_(std::move(user)) {}

    Kind kind_;
    std::optional<AppUser> user_;
};

std::size_t qHash(const AuthState& state, std::size_t seed = 0);

// The pattern functions through which the application reaches the signed-in user.
namespace AuthStatePatterns {

template <class OnInitial, class OnAuthenticated, class OnUnauthenticated>
auto when(const AuthState& state, OnInitial&& initial, OnAuthenticated&& authenticated,
          OnUnauthenticated&& unauthenticated) {
    switch (state.kind()) {
    case AuthState::Kind::authenticated:
        return authenticated(*state.user());
    case AuthState::Kind::unauthenticated:
        return unauthenticated();
    case AuthState::Kind::initial:
        break;
    }
    return initial();
}

// The result of `authenticated` when authenticated; otherwise `orElse` runs and the result is none.
template <class OnAuthenticated, class OrElse>
auto maybeWhen(const AuthState& state, OnAuthenticated&& authenticated, OrElse&& orElse)
    -> std::optional<std::invoke_result_t<OnAuthenticated, const AppUser&>> {
    if (state.isAuthenticated()) return authenticated(*state.user());
    orElse();
    return std::nullopt;
}

template <class OnAuthenticated>
auto whenOrNull(const AuthState& state, OnAuthenticated&& authenticated)
    -> std::optional<std::invoke_result_t<OnAuthenticated, const AppUser&>> {
    if (state.isAuthenticated()) return authenticated(*state.user());
    return std::nullopt;
}

template <class OnAuthenticated, class OrElse>
auto maybeMap(const AuthState& state, OnAuthenticated&& authenticated, OrElse&& orElse) {
    return state.isAuthenticated() ? authenticated(state) : orElse();
}

template <class OnAuthenticated>
auto mapOrNull(const AuthState& state, OnAuthenticated&& authenticated)
    -> std::optional<std::invoke_result_t<OnAuthenticated, const AuthState&>> {
    if (state.isAuthenticated()) return authenticated(state);
    return std::nullopt;
}

} // namespace AuthStatePatterns

} // namespace morvik
