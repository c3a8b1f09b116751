#include "app/features/portals/presentation/parent/parent_portal_page_parts.h"

#include "app/core/presentation/widgets/screen_states.h"
#include "app/features/portals/presentation/parent/parent_portal_providers.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

std::function<void()> parentPortalRefresh(ProviderContainer& container) {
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
    heading.setVisible(shown && *shown);
    if (shown && *shown) heading.setText((*shown)->fullName());
}

} // namespace morvik
