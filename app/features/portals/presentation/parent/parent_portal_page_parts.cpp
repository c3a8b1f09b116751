/*
 * Supplies the refresh callback, the child heading and the child dropdown that the parent pages
 * share. The creating functions insert a hidden widget at the top of a page's column, and the
 * matching show functions fill it and reveal it once there is something to show. Nothing is kept
 * here: a page holds the returned pointer and passes it back.
 */
#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"

#include "app/core/presentation/forms/app_dropdown_field.h"
#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

std::function<void()> parentPortalRefresh(ProviderContainer& container) {
    // Holds the container by reference, so the callback must not outlive it.
    return [&container] { refreshParentPortal(container); };
}

QLabel* parentPortalChildHeading(QVBoxLayout& column) {
    QLabel* heading = sectionHeading(QString(), 16);
    heading->setObjectName(QStringLiteral("parentPortalChildName"));
    heading->setContentsMargins(16, 16, 16, 0);
    heading->hide();
    column.insertWidget(0, heading);
    return heading;
}

void showParentPortalChild(QLabel& heading, const AsyncValue<std::optional<Student>>& child) {
    const std::optional<Student>* shown = child.valueOrNull();
    // Two things can be missing: a value at all, or a child inside a loaded value. Both hide the
    // heading.
    heading.setVisible(shown && *shown);
    if (shown && *shown) heading.setText((*shown)->fullName());
}

AppDropdownField<QString>* parentPortalChildChooser(QVBoxLayout& column, std::function<void(const QString&)> chosen) {
    auto* chooser = new AppDropdownField<QString>({.label = QStringLiteral("Child"), .onChanged = std::move(chosen)});
    chooser->setObjectName(QStringLiteral("parentPortalChildChooser"));
    chooser->setContentsMargins(16, 16, 16, 0);
    chooser->hide();
    column.insertWidget(0, chooser);
    return chooser;
}

void showParentPortalChildren(AppDropdownField<QString>& chooser, const AsyncValue<std::vector<Student>>& children,
                              bool withAll, const QString& current) {
    const std::vector<Student>* known = children.valueOrNull();
    std::vector<DropdownItem<QString>> items;
    if (known && withAll) items.push_back({QString(), QStringLiteral("All children")});
    if (known)
        for (const Student& child : *known)
            items.push_back({child.id, child.fullName()});
    // A known but empty list hides the dropdown too, even when "All children" was added to its
    // items.
    chooser.setVisible(known && !known->empty());
    chooser.setItems(std::move(items), current);
}

} // namespace morvik
