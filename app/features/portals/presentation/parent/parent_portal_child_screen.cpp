#include "app/features/portals/presentation/parent/parent_portal_child_screen.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalChildScreen::ParentPortalChildScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No children found.")}, parentPortalRefresh(container),
                       parent) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        list()->showRecords(children, parentChildRow, std::function<void(const Student&)>([this](const Student& child) {
                                chooseParentPortalChild(this->container(), child);
                                showSnackBar(*this,
                                             QStringLiteral("Results and timetable show %1").arg(child.fullName()));
                            }));
    });
}

} // namespace morvik
