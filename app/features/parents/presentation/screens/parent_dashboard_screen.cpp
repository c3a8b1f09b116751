/*
 * Gives the generic register dashboard its three entries for parents, written as label, icon name
 * and path. The base class gets them at construction, so a new entry is one more row in this list.
 */
#include "app/features/parents/presentation/screens/parent_dashboard_screen.h"

#include "app/features/parents/presentation/parent_paths.h"

namespace morvik {

ParentDashboardScreen::ParentDashboardScreen(ProviderContainer& container, QWidget* parent)
    : RegisterDashboardScreen(container,
                              {{QStringLiteral("Active Parents"), QStringLiteral("family_restroom"), ParentPaths::list},
                               {QStringLiteral("Add Parent"), QStringLiteral("group_add"), ParentPaths::create},
                               {QStringLiteral("Archived Parents"), QStringLiteral("archive"), ParentPaths::archived}},
                              parent) {
    setObjectName(QStringLiteral("parentDashboardScreen"));
}

} // namespace morvik
