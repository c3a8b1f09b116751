/*
 * Shows the linked children with their class and section names, and turns a tap on a row into the
 * stored choice of child. parentPortalChildProvider reads that choice, so the results and
 * timetable change without this page opening them.
 */
#include "app/features/portals/presentation/parent/parent_portal_child_screen.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalChildScreen::ParentPortalChildScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No children found.")}, parentPortalRefresh(container),
                       parent) {
    follow(parentPortalChildPlacesProvider, [this](const AsyncValue<std::vector<ParentPortalChildPlace>>& children) {
        list()->showRecords(
            children, parentChildRow,
            std::function<void(const ParentPortalChildPlace&)>([this](const ParentPortalChildPlace& place) {
                // The tap opens no other page, so the message after it tells the parent what has
                // changed.
                chooseParentPortalChild(this->container(), place.child);
                showSnackBar(*this, QStringLiteral("Results and timetable show %1").arg(place.child.fullName()));
            }));
    });
}

} // namespace morvik
