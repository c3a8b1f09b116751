#include "app/features/timetable_calendar/data/timetable_calendar_access_rules.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

std::vector<TenantAccessRule> timetableCalendarAccessRules() {
    // They come from outside the system, which only reads them.
    return {platformRow(collections::timetablePeriods, everyMember),
            platformRow(collections::academicEvents, everyMember)};
}

} // namespace morvik
