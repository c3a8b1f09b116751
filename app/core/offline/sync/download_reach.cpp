#include "app/core/offline/sync/download_reach.h"

#include "app/core/session/user_role_permissions.h"

#include "morvik/platform/document_database.h"

namespace morvik {

namespace {

// Whether the records of a row of own people name their person in a field (else the record's id is the
// person).
bool reachHasPersonField(const TenantAccessRule& rule) {
    return !rule.ownerField.isEmpty() && rule.ownerField != documentIdOwner && rule.ownerField != parentDocumentOwner;
}

DownloadReach reachOfPeople(QStringList people, std::optional<QString> personField) {
    return DownloadReach{
        .kind = DownloadReach::Kind::ownPeople, .people = std::move(people), .personField = std::move(personField)};
}

DownloadReach reachOfNothing() {
    return DownloadReach{.kind = DownloadReach::Kind::none};
}

// The ids the caller's link record lists under the row's link field, in stored order without repeats.
FailureOr<QStringList> reachLinkedPeople(const TenantAccessRule& rule, const DocumentDatabase& cloud,
                                         const QString& uid) {
    if (rule.linkCollection.isEmpty() || rule.linkField.isEmpty()) return QStringList();
    auto link = cloud.collection(rule.linkCollection).doc(uid).get();
    if (!link) {
        const QString code = link.error().code();
        if (code == errorCodes::permissionDenied || code == errorCodes::notFound) return QStringList();
        return failureOf(link.error());
    }
    QStringList people;
    if (!link->exists()) return people;
    const DocumentValue linked = link->get(rule.linkField);
    for (const DocumentValue& id : linked.toList())
        if (id.isText() && !id.toText().isEmpty() && !people.contains(id.toText())) people << id.toText();
    return people;
}

// A parent's or a student's reach of a row that lets them read only their own people's records.
FailureOr<DownloadReach> reachOfOwnPeople(const TenantAccessRule& rule, const DocumentDatabase& cloud,
                                          const QString& uid, const QString& role) {
    std::optional<QString> personField;
    if (reachHasPersonField(rule)) personField = rule.ownerField;
    DownloadReach reach = reachOfPeople({uid}, personField);
    if (role != rule.ownRecordRole) {
        auto linked = reachLinkedPeople(rule, cloud, uid);
        if (!linked) return linked.failure();
        reach.people = std::move(*linked);
        reach.linked = true;
    }
    if (!rule.ownPeopleReadField.isEmpty()) {
        reach.visibleField = rule.ownPeopleReadField;
        reach.visibleValue = rule.ownPeopleReadValue;
    }
    return reach;
}

// The reach of a member of a school whose role holds none of the row's read permissions: the records the
// row gives them as their own, if any.
DownloadReach reachOfOwnRecords(const TenantAccessRule& rule, UserRole role, const QString& uid) {
    if (rule.read == TenantReadAccess::linkedStudentsOrSchool && reachHasPersonField(rule) &&
        UserRolePermissions::holdsAnyNamed(role, rule.ownRecordReadPermissions))
        return reachOfPeople({uid}, rule.ownerField);
    if (rule.read == TenantReadAccess::ownProfileOrSchool) return reachOfPeople({uid}, std::nullopt);
    if (rule.read == TenantReadAccess::ownerOrSchool) {
        if (rule.ownerField == documentIdOwner) return reachOfPeople({uid}, std::nullopt);
        if (reachHasPersonField(rule)) return reachOfPeople({uid}, rule.ownerField);
    }
    return reachOfNothing();
}

} // namespace

FailureOr<DownloadReach> downloadReachOf(const TenantAccessRule* rule, const DocumentDatabase& cloud) {
    const CallerIdentity caller = cloud.caller();
    const std::optional<UserRole> role = tryUserRoleFromString(caller.role);
    if (!rule || !caller.isAuthenticated() || !role || *role == UserRole::superAdmin)
        return DownloadReach::everything();
    switch (rule->read) {
    case TenantReadAccess::platform:
    case TenantReadAccess::members:
        return reachOfNothing();
    case TenantReadAccess::signedIn:
        return DownloadReach::everything();
    default:
        break;
    }
    const QString roleText = userRoleString(*role);
    if (rule->read == TenantReadAccess::linkedStudentsOrSchool &&
        (roleText == rule->linkedReaderRole || roleText == rule->ownRecordRole))
        return reachOfOwnPeople(*rule, cloud, caller.uid, roleText);
    if (UserRolePermissions::holdsAnyNamed(*role, rule->readPermissions)) return DownloadReach::everything();
    return reachOfOwnRecords(*rule, *role, caller.uid);
}

} // namespace morvik
