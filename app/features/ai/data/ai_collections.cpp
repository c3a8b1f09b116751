#include "app/features/ai/data/ai_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

namespace morvik {

CollectionSpecs aiCollections() {
    using P = AppPermission;
    // Every member's desk reads its school's settings and counts and logs its own requests; the settings
    // hold no key. The sealed keys are read by every member too, as each desk calls the providers itself.
    // The prompt library is kept by the platform and read by every signed-in user.
    // A usage event and a quota place are created by the member who sends the request, in their name, and
    // never changed nor removed by a school's member: the record of spend and the day's count hold. A
    // place is kept under "<school id>__<day>__<number>", which no other school may take. A school's
    // backup holds neither, nor its members' conversations: a restore would rewrite what no member may.
    QStringList senders;
    for (AppPermission permission : everyMember)
        senders << appPermissionName(permission);
    TenantAccessRule usage = schoolRow(collections::aiUsageEvents, everyMember, {});
    usage.createPermissions = senders;
    usage.ownerField = QStringLiteral("userId");
    TenantAccessRule places = schoolRow(collections::aiQuotaReservations, everyMember, {});
    places.createPermissions = senders;
    places.ownerField = QStringLiteral("userId");
    places.idPrefixedByScope = true;
    TenantAccessRule prompts = platformRow(collections::aiPrompts, {});
    prompts.read = TenantReadAccess::signedIn;
    // A Zerevo ZAZ conversation and an assistant chat's conversation are their author's alone, whatever
    // school they name (or none).
    const auto authorsOwn = [](const QString& collection) {
        TenantAccessRule rule = schoolRow(collection, {}, {});
        rule.read = TenantReadAccess::ownerOrSchool;
        rule.write = TenantWriteAccess::ownerOrSchool;
        rule.ownerField = QStringLiteral("userId");
        return rule;
    };
    return {backedUpCollection(schoolRecordRow(collections::aiSettings, everyMember, {P::settingsManage})),
            backedUpCollection(schoolRecordRow(collections::aiSecrets, everyMember, {P::settingsManage})),
            notBackedUpCollection(usage),
            notBackedUpCollection(prompts),
            notBackedUpCollection(authorsOwn(collections::schoolGptConversations)),
            notBackedUpCollection(authorsOwn(collections::aiConversations)),
            notBackedUpCollection(places)};
}

} // namespace morvik
