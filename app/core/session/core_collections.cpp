#include "app/core/session/core_collections.h"

#include "app/core/offline/sync/deletion_log.h"
#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs schoolProfileCollections() {
    using P = AppPermission;
    CollectionSpec profile =
        backedUpCollection(schoolRecordRow(collections::schoolProfile, {P::settingsView}, {P::settingsManage}));
    profile.sync = CollectionSyncSpec{.entityType = QStringLiteral("schoolProfile"),
                                      .localTable = LocalEntityType::schoolProfile,
                                      .plainUpload = true};
    return {profile};
}

CollectionSpecs schoolPreferenceCollections() {
    using P = AppPermission;
    CollectionSpec settings =
        backedUpCollection(schoolRow(collections::settings, {P::settingsView}, {P::settingsManage}));
    settings.sync = CollectionSyncSpec{.entityType = QStringLiteral("settings"),
                                       .localTable = LocalEntityType::settings,
                                       .download = SyncDownloadStage::afterRecords,
                                       .plainUpload = true};
    return {settings};
}

// A school's gateway settings are its staff's: families, who hold settingsView too, do not read them.
// The "global" document, the fallback of a school without its own, is every signed-in user's to read and
// the platform's alone to write.
CollectionSpecs messagingSettingsCollections() {
    using P = AppPermission;
    TenantAccessRule config = schoolRow(collections::communicationConfig, staffMembers, {P::communicationsManage});
    config.sharedDocumentIds = {QStringLiteral("global")};
    return {backedUpCollection(config)};
}

CollectionSpecs accountCollections() {
    using P = AppPermission;
    // Each user's actions are written to the trail under their own identity.
    TenantAccessRule auditLogs = schoolRow(collections::auditLogs, {P::dashboardAdminView}, everyMember);

    // A user reads their own profile and changes of it only the push token and the time of a password
    // change; the temporary-password flag is cleared by the sign-in service when the password changes.
    // The school's administrators manage its users, never granting the platform operator's role.
    TenantAccessRule users = schoolRow(collections::users, staffMembers, {P::dashboardAdminView});
    users.read = TenantReadAccess::ownProfileOrSchool;
    users.write = TenantWriteAccess::ownProfile;
    users.ownerEditableFields = {QStringLiteral("fcmToken"), QStringLiteral("fcmTokenUpdatedAt"),
                                 QStringLiteral("passwordChangedAt")};
    users.roleField = QStringLiteral("role");
    // A user's own notifications and push tokens are theirs whatever school they name (or none).
    TenantAccessRule tokens = schoolRow(QStringLiteral("users/*/tokens"), {}, {});
    tokens.read = TenantReadAccess::ownerOrSchool;
    tokens.write = TenantWriteAccess::ownerOrSchool;
    tokens.ownerField = parentDocumentOwner;
    // A notification is its addressee's alone; the school's staff (the roles of a staff dashboard) send
    // them to the school's users: fee notices, reminders, replies.
    TenantAccessRule notifications = schoolRow(collections::notifications, {},
                                               {P::dashboardAdminView, P::dashboardTeacherView, P::dashboardStaffView});
    notifications.read = TenantReadAccess::ownerOrSchool;
    notifications.write = TenantWriteAccess::ownerOrSchoolCreates;
    notifications.ownerField = QStringLiteral("userId");
    notifications.addresseeCollection = collections::users;
    // The tokens are a device's and a notification its addressee's, not the school's: a school's
    // administrator could not even read every one to back it up.
    return {backedUpCollection(auditLogs), backedUpCollection(users), notBackedUpCollection(tokens),
            notBackedUpCollection(notifications)};
}

CollectionSpecs deletionLogCollections() {
    TenantAccessRule log = schoolRow(collections::deletionLog, {}, {});
    log.read = TenantReadAccess::asNamedCollection;
    log.write = TenantWriteAccess::asNamedCollection;
    log.namedCollectionField = deletionLogFields::collection;
    // An entry is kept under "<school>__<collection>__<document id>": no school claims another's ids.
    log.idPrefixedByScope = true;
    return {notBackedUpCollection(log)};
}

} // namespace morvik
