#include "app/features/portals/presentation/parent/parent_portal_timetable_screen.h"

#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include <QtWidgets/QLabel>

namespace morvik {

ParentPortalTimetableScreen::ParentPortalTimetableScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No timetable found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())) {
    follow(parentPortalChildProvider,
           [this](const AsyncValue<std::optional<Student>>& child) { showParentPortalChild(*childName_, child); });
    follow(parentPortalTimetableProvider, [this](const AsyncValue<std::vector<TimetablePeriod>>& periods) {
        list()->showRecords(periods, parentTimetableRow);
    });
}

} // namespace morvik
