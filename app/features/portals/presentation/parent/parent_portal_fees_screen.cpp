/*
 * Lists the linked children as fee cards and opens a child's ledger through the app router on a
 * tap. The rows come from the student records alone, so no amounts are read here.
 */
#include "app/features/portals/presentation/parent/parent_portal_fees_screen.h"

#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/features/homework/presentation/homework_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

namespace morvik {

ParentPortalFeesScreen::ParentPortalFeesScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No children found.")}, parentPortalRefresh(container),
                       parent) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        list()->showRecords(children, parentFeeRow, std::function<void(const Student&)>([this](const Student& child) {
                                // The router is read at the tap and not followed, as the page
                                // draws nothing from it. The child's id ends the path: "s7" gives
                                // /dashboard/financials/ledger/s7.
                                this->container()
                                    .read(appRouterProvider)
                                    ->push(QStringLiteral("/dashboard/financials/ledger/") + child.id);
                            }));
    });
}

} // namespace morvik
