/*
 * Gives each failure kind the name that toString puts before the message. The switch has no
 * default, so a compiler that warns about unhandled enumerators can point out a new kind.
 */
#include "app/core/errors/failure.h"

namespace morvik {

QString Failure::kindName() const {
    switch (kind) {
    case Kind::server:
        return QStringLiteral("ServerFailure");
    case Kind::generic:
        return QStringLiteral("GenericFailure");
    case Kind::unknown:
        return QStringLiteral("UnknownFailure");
    case Kind::notFound:
        return QStringLiteral("NotFoundFailure");
    case Kind::network:
        return QStringLiteral("NetworkFailure");
    case Kind::invalidCredentials:
        return QStringLiteral("InvalidCredentialsFailure");
    case Kind::userNotFound:
        return QStringLiteral("UserNotFoundFailure");
    case Kind::userDisabled:
        return QStringLiteral("UserDisabledFailure");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return QStringLiteral("Failure");
}

} // namespace morvik
