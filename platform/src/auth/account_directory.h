#pragma once

#include "morvik/platform/platform_result.h"

#include <QtCore/QString>

#include <optional>

namespace morvik {

// The parts of a users/<uid> profile the sign-in service writes and reads.
struct AccountProfile {
    QString uid;
    QString email;
    QString firstName;
    QString lastName;
    QString role;     // the stored role text
    QString schoolId; // empty: none (the platform operator)
    bool isActive = true;
    bool mustChangePassword = false;

    bool operator==(const AccountProfile&) const = default;
};

// The users/<uid> profiles beside the accounts: who a caller is (role and school) when an
// administrative call asks, and the profile of an account an administrator creates.
class AccountDirectory {
public:
    virtual ~AccountDirectory() = default;

    // The profile, or none when the document is missing.
    virtual PlatformResult<std::optional<AccountProfile>> profile(const QString& uid) = 0;
    // Writes the profile's fields (merged: fields it does not name stay) with fresh timestamps.
    virtual PlatformResult<void> writeProfile(const AccountProfile& profile) = 0;
    // Marks an existing profile active or not; nothing when there is none.
    virtual PlatformResult<void> setActive(const QString& uid, bool active) = 0;
    // Records on an existing profile that its account's password was changed by its holder: the
    // temporary-password flag is cleared and the time kept; nothing when there is no profile. Only
    // the sign-in service clears the flag: the user's own writes to the profile may not.
    virtual PlatformResult<void> recordPasswordChange(const QString& uid) = 0;
};

} // namespace morvik
