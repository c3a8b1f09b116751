/*
 * Shows the report cards of one child and lets the parent change which child that is. The dropdown
 * does not filter the list: it stores the choice, parentPortalChildProvider then yields the new
 * child, and heading, dropdown and cards follow from the providers. children_ is kept because the
 * dropdown is refilled from the full list whenever the children or the chosen child change.
 */
#include "app/features/portals/presentation/parent/parent_portal_results_screen.h"

#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"
#include "app/features/portals/presentation/parent/parent_portal_rows.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/features/homework/presentation/homework_providers.h"

#include <QtWidgets/QLabel>

namespace morvik {

// The heading is inserted at the top first and the dropdown after it, so the dropdown ends up
// above the child's name.
ParentPortalResultsScreen::ParentPortalResultsScreen(ProviderContainer& container, QWidget* parent)
    : PortalListScreen(container, {.emptyText = QStringLiteral("No results found.")}, parentPortalRefresh(container),
                       parent),
      childName_(parentPortalChildHeading(*column())),
      chooser_(parentPortalChildChooser(*column(), [this, &container](const QString& id) {
          // The dropdown gives an id but the choice takes a Student, so it is looked up in the
          // last list received. An id not found there changes nothing.
          if (const std::vector<Student>* children = children_.valueOrNull())
              for (const Student& child : *children)
                  if (child.id == id) chooseParentPortalChild(container, child);
      })) {
    follow(parentChildrenProvider, [this](const AsyncValue<std::vector<Student>>& children) {
        children_ = children;
        showChooser(this->container().read(parentPortalChildProvider));
    });
    follow(parentPortalChildProvider, [this](const AsyncValue<std::optional<Student>>& child) {
        showParentPortalChild(*childName_, child);
        showChooser(child);
    });
    follow(parentPortalResultsProvider,
           [this](const AsyncValue<std::vector<ReportCard>>& cards) { list()->showRecords(cards, parentResultRow); });
}

void ParentPortalResultsScreen::showChooser(const AsyncValue<std::optional<Student>>& child) {
    // Without a child the current id is empty, and no "All children" item is added here to stand
    // for it.
    const std::optional<Student>* shown = child.valueOrNull();
    showParentPortalChildren(*chooser_, children_, false, shown && *shown ? (*shown)->id : QString());
}

} // namespace morvik
