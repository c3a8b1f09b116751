#include "app/features/ai/data/ai_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> aiAccessRules() {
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
    return {schoolRecordRow(collections::aiSettings, everyMember, {P::settingsManage}),
            schoolRecordRow(collections::aiSecrets, everyMember, {P::settingsManage}),
            schoolRow(collections::aiUsageEvents, everyMember, everyMember),
            prompts,
            conversations,
            schoolRow(collections::aiConversations, everyMember, everyMember)};
}

} // namespace morvik
