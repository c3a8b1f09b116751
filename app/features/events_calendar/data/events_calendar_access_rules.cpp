#include "app/features/events_calendar/data/events_calendar_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> eventsCalendarAccessRules() {
    // Shown to everyone; nothing of the school writes them.
    return {platformRow(collections::events, everyMember)};
}

} // namespace morvik
