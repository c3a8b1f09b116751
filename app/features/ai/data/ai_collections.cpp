#include "app/features/ai/data/ai_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs aiCollections() {
    using P = AppPermission;
    // Every member's desk reads its school's settings and counts and logs its own requests; the settings
    // hold no key. The sealed keys are read by every member too, as each desk calls the providers itself.
    // The prompt library is kept by the platform and read by every signed-in user.
    TenantAccessRule prompts = platformRow(collections::aiPrompts, {});
    prompts.read = TenantReadAccess::signedIn;
    // A Zerevo ZAZ conversation is its user's alone, whatever school it names (or none).
    TenantAccessRule conversations = schoolRow(collections::schoolGptConversations, {}, {});
    conversations.read = TenantReadAccess::ownerOrSchool;
    conversations.write = TenantWriteAccess::ownerOrSchool;
    conversations.ownerField = QStringLiteral("userId");
    return {backedUpCollection(schoolRecordRow(collections::aiSettings, everyMember, {P::settingsManage})),
            backedUpCollection(schoolRecordRow(collections::aiSecrets, everyMember, {P::settingsManage})),
            backedUpCollection(schoolRow(collections::aiUsageEvents, everyMember, everyMember)),
            notBackedUpCollection(prompts),
            notBackedUpCollection(conversations),
            backedUpCollection(schoolRow(collections::aiConversations, everyMember, everyMember))};
}

} // namespace morvik
