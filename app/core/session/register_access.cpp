#include "app/core/session/register_access.h"

namespace morvik {

std::optional<AppUser> RegisterAccessSources::signedInUser() const {
    return currentUser ? currentUser() : std::nullopt;
}

std::optional<QString> RegisterAccessSources::school() const {
    return schoolInEffect ? schoolInEffect() : std::nullopt;
}

Failure noSchoolInEffect() {
    return ServerFailure(QStringLiteral("No school in effect"));
}

} // namespace morvik
