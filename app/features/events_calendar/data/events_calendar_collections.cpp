#include "app/features/events_calendar/data/events_calendar_collections.h"

#include "app/core/session/tenant_access_rule_builders.h"

#include "morvik/platform/collection_names.h"

namespace morvik {

CollectionSpecs eventsCalendarCollections() {
    // Shown to everyone; nothing of the school writes them.
    return {notBackedUpCollection(platformRow(collections::events, everyMember))};
}

} // namespace morvik
