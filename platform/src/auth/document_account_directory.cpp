/*
 * Reads and writes account profiles as one document per uid, all through the database handle the
 * directory holds. A read that fails comes back as an error, while a missing document is a normal
 * answer. The writers read the document first, because what they write depends on whether it
 * exists, and then merge their fields into it. callerIdentityOf() builds on profile() to say whom
 * the database acts for.
 */
#include "auth/document_account_directory.h"

#include "auth/account_rules.h"

namespace morvik {

namespace {

QString textOf(const DocumentSnapshot& snapshot, const QString& field) {
    return snapshot.get(field).toText();
}

bool activeOf(const DocumentSnapshot& snapshot) {
    // Accounts made at school provisioning say "active"; the others "isActive".
    for (const QString& field : {QStringLiteral("isActive"), QStringLiteral("active")}) {
        // Only a stored boolean decides. A missing field, or one of another type, passes on to the
        // next name, so "isActive" wins when both hold booleans.
        const DocumentValue value = snapshot.get(field);
        if (value.isBool()) return value.toBool();
    }
    // A profile with neither field as a boolean counts as active.
    return true;
}

} // namespace

DocumentAccountDirectory::DocumentAccountDirectory(DocumentDatabase database) : database_(std::move(database)) {}

PlatformResult<std::optional<AccountProfile>> DocumentAccountDirectory::profile(const QString& uid) {
    auto snapshot = database_.collection(collection).doc(uid).get();
    if (!snapshot) return snapshot.error();
    // No document is a success holding an empty optional, so callers test the result first and the
    // optional second.
    if (!snapshot->exists()) return std::optional<AccountProfile>();
    return std::optional<AccountProfile>(
        AccountProfile{uid, textOf(*snapshot, QStringLiteral("email")), textOf(*snapshot, QStringLiteral("firstName")),
                       textOf(*snapshot, QStringLiteral("lastName")), textOf(*snapshot, QStringLiteral("role")),
                       textOf(*snapshot, QStringLiteral("schoolId")), activeOf(*snapshot),
                       snapshot->get(QStringLiteral("mustChangePassword")).toBool()});
}

PlatformResult<void> DocumentAccountDirectory::writeProfile(const AccountProfile& profile) {
    const DocumentReference document = database_.collection(collection).doc(profile.uid);
    auto existing = document.get();
    if (!existing) return existing.error();
    DocumentMap fields{{QStringLiteral("uid"), profile.uid},
                       {QStringLiteral("email"), profile.email},
                       {QStringLiteral("firstName"), profile.firstName},
                       {QStringLiteral("lastName"), profile.lastName},
                       {QStringLiteral("role"), profile.role}};
    // An empty school is left out of the merge rather than written as empty text.
    if (!profile.schoolId.isEmpty()) fields.set(QStringLiteral("schoolId"), profile.schoolId);
    fields.set(QStringLiteral("isActive"), profile.isActive);
    fields.set(QStringLiteral("mustChangePassword"), profile.mustChangePassword);
    // Set at the first write alone, so a later write leaves the creation time as it was.
    if (!existing->exists()) fields.set(QStringLiteral("createdAt"), FieldValue::serverTimestamp());
    fields.set(QStringLiteral("updatedAt"), FieldValue::serverTimestamp());
    return document.set(fields, SetOptions::merged());
}

PlatformResult<void> DocumentAccountDirectory::setActive(const QString& uid, bool active) {
    const DocumentReference document = database_.collection(collection).doc(uid);
    auto existing = document.get();
    if (!existing) return existing.error();
    // An unknown uid is a success that writes nothing. Without this test the merged set would make
    // a document of these two fields alone.
    if (!existing->exists()) return {};
    return document.set(
        {{QStringLiteral("isActive"), active}, {QStringLiteral("updatedAt"), FieldValue::serverTimestamp()}},
        SetOptions::merged());
}

PlatformResult<void> DocumentAccountDirectory::recordPasswordChange(const QString& uid) {
    const DocumentReference document = database_.collection(collection).doc(uid);
    auto existing = document.get();
    if (!existing) return existing.error();
    if (!existing->exists()) return {};
    return document.set({{QStringLiteral("mustChangePassword"), false},
                         {QStringLiteral("passwordChangedAt"), FieldValue::serverTimestamp()}},
                        SetOptions::merged());
}

CallerIdentity callerIdentityOf(AccountDirectory& directory, const QString& uid) {
    CallerIdentity caller;
    caller.uid = uid;
    // The result is tested before the optional in it; if either is empty, the caller keeps just
    // the uid.
    if (auto profile = directory.profile(uid); profile && *profile) {
        caller.role = accountRules::storedRoleText((*profile)->role);
        caller.schoolId = (*profile)->schoolId;
    }
    return caller;
}

} // namespace morvik
