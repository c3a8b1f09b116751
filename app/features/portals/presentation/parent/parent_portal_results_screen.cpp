#include "app/features/portals/presentation/parent/parent_portal_results_screen.h"

#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include <QtWidgets/QLabel>

namespace morvik {

ParentPortalResultsScreen::ParentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No results found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())) {
    follow(parentPortalChildProvider,
           [this](const AsyncValue<std::optional<Student>>& child) { showParentPortalChild(*childName_, child); });
    follow(parentPortalResultsProvider,
           [this](const AsyncValue<std::vector<ReportCard>>& cards) { list()->showRecords(cards, parentResultRow); });
}

} // namespace morvik
