#pragma once

#include "app/core/errors/failure.h"
#include "app/core/session/app_user.h"

#include <QtCore/QString>

#include <functional>
#include <optional>

namespace morvik {

// What a register's repository asks, at each operation, about the one using it.
struct RegisterAccessSources {
    // The signed-in user; none when nobody is.
    std::function<std::optional<AppUser>()> currentUser;
    // The school in effect (a previewed school first, then the user's own); none for all schools.
    std::function<std::optional<QString>()> schoolInEffect;

    // The signed-in user, or none (also when no source is given).
    std::optional<AppUser> signedInUser() const;
    // The school in effect, or none (also when no source is given).
    std::optional<QString> school() const;
};

// The failure of a create without a school.
Failure noSchoolInEffect();

} // namespace morvik
