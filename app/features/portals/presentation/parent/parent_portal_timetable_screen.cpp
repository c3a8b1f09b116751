/*
 * Draws the chosen child's timetable under the child's name, combining the periods with the
 * subject labels so that either one arriving or changing redraws the rows.
 */
#include "app/features/portals/presentation/parent/parent_portal_timetable_screen.h"

#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"
#include "app/features/school_structure/presentation/structure_providers.h"

#include <QtWidgets/QLabel>

namespace morvik {

ParentPortalTimetableScreen::ParentPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No timetable found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())) {
    follow(parentPortalChildProvider,
           [this](const AsyncValue<std::optional<Student>>& child) { showParentPortalChild(*childName_, child); });
    // Takes its argument as const auto& and ignores it, because the two providers below deliver
    // different types. Reading both again on every call means the order in which they arrive does
    // not matter.
    const auto render = [this](const auto&) {
        list()->showNamedRecords(this->container().read(parentPortalTimetableProvider),
                                 this->container().read(subjectLabelsProvider), parentTimetableRow);
    };
    follow(parentPortalTimetableProvider, render);
    follow(subjectLabelsProvider, render);
}

} // namespace morvik
