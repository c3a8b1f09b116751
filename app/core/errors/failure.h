#pragma once

#include <QtCore/QString>

namespace morvik {

// An error that a repository or service returns instead of raising. Its text form is the kind's
// name, ": " and the message ("ServerFailure: Tenant not found").
struct Failure {
    enum class Kind {
        server,
        generic,
        unknown,
        notFound,
        network,
        invalidCredentials,
        userNotFound,
        userDisabled,
    };

    Kind kind = Kind::unknown;
    QString message;

    QString kindName() const;
    QString toString() const { return kindName() + QStringLiteral(": ") + message; }

    bool operator==(const Failure&) const = default;
};

// The kinds, each made with its message.
inline Failure ServerFailure(QString message) {
    return {Failure::Kind::server, std::move(message)};
}
inline Failure GenericFailure(QString message) {
    return {Failure::Kind::generic, std::move(message)};
}
inline Failure UnknownFailure(QString message) {
    return {Failure::Kind::unknown, std::move(message)};
}
inline Failure NotFoundFailure(QString message) {
    return {Failure::Kind::notFound, std::move(message)};
}
inline Failure NetworkFailure(QString message) {
    return {Failure::Kind::network, std::move(message)};
}
inline Failure InvalidCredentialsFailure(QString message) {
    return {Failure::Kind::invalidCredentials, std::move(message)};
}
inline Failure UserNotFoundFailure(QString message) {
    return {Failure::Kind::userNotFound, std::move(message)};
}
inline Failure UserDisabledFailure(QString message) {
    return {Failure::Kind::userDisabled, std::move(message)};
}

// What a register or service answers while no document database is open.
inline Failure documentDatabaseUnavailable() {
    return ServerFailure(QStringLiteral("The document database is not available"));
}

} // namespace morvik
