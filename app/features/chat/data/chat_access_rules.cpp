#include "app/features/chat/data/chat_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> chatAccessRules() {
    using P = AppPermission;
    // A room is started with another user who exists; its messages follow its participant list, and one
    // made offline may arrive before its room.
    TenantAccessRule rooms = schoolRow(collections::chatRooms, {P::chatView}, {P::chatView});
    rooms.read = TenantReadAccess::members;
    rooms.write = TenantWriteAccess::members;
    rooms.memberListField = QStringLiteral("participantIds");
    rooms.addresseeCollection = collections::users;
    TenantAccessRule messages =
        schoolRow(collections::chatRooms + QStringLiteral("/*/") + collections::messages, {P::chatView}, {P::chatView});
    messages.read = TenantReadAccess::members;
    messages.write = TenantWriteAccess::members;
    messages.memberListField = QStringLiteral("participantIds");
    messages.membersOfParentDocument = true;
    messages.ownerField = QStringLiteral("senderId");
    return {rooms, messages};
}

} // namespace morvik
