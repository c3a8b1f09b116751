#include "app/core/session/auth_state.h"

#include <QtCore/QHashFunctions>

namespace morvik {

QString AuthState::toString() const {
    switch (kind_) {
    case Kind::authenticated:
        return QStringLiteral("AuthState.authenticated(user: ") + user_->toString() + QLatin1Char(')');
    case Kind::unauthenticated:
        return QStringLiteral("AuthState.unauthenticated()");
    case Kind::initial:
        break;
    }
    return QStringLiteral("AuthState.initial()");
}

std::size_t qHash(const AuthState& state, std::size_t seed) {
    const std::size_t kindHash = ::qHash(static_cast<int>(state.kind()), seed);
    return state.user() ? qHash(*state.user(), kindHash) : kindHash;
}

} // namespace morvik
