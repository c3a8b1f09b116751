#pragma once

#include "morvik/platform/collection_names.h"
#include "auth/account_directory.h"
#include "morvik/platform/document_database.h"

namespace morvik {

// The account profiles as documents users/<uid> of the document database, in the form the
// application reads at sign-in: "uid", "email", "firstName", "lastName", "role" (the stored role
// text), "schoolId" (only when there is one), "isActive", "mustChangePassword", and "createdAt" and
// "updatedAt" as timestamps.
class DocumentAccountDirectory final : public AccountDirectory {
public:
    explicit DocumentAccountDirectory(DocumentDatabase database);

    PlatformResult<std::optional<AccountProfile>> profile(const QString& uid) override;
    PlatformResult<void> writeProfile(const AccountProfile& profile) override;
    PlatformResult<void> setActive(const QString& uid, bool active) override;
    PlatformResult<void> recordPasswordChange(const QString& uid) override;

    static inline const QString& collection = collections::users;

private:
    DocumentDatabase database_;
};

// Who the document database acts for when the user with this uid is signed in: the uid, with the
// role and school of the user's profile as `directory` reads it. Without a readable profile the caller
// is known by uid alone, and the rules then grant it no role.
CallerIdentity callerIdentityOf(AccountDirectory& directory, const QString& uid);

} // namespace morvik
