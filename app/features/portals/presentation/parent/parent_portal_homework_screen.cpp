/*
 * Shows the joined homework of the linked children as rows without a tap handler. Each value of
 * the provider goes whole to the list, so loading and failure reach it through the same call as
 * the data.
 */
#include "app/features/portals/presentation/parent/parent_portal_homework_screen.h"

#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalHomeworkScreen::ParentPortalHomeworkScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No homework assigned.")},
                       parentPortalRefresh(container), parent) {
    follow(parentPortalHomeworkProvider, [this](const AsyncValue<std::vector<Homework>>& homework) {
        list()->showRecords(homework, parentHomeworkRow);
    });
}

} // namespace morvik
