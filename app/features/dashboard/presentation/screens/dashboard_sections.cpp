/*
 * Holds the page layout and the navigation callback for dashboards. The column returned by
 * dashboardPageColumn() belongs to the content widget, so callers add to it and do not delete it.
 */
#include "app/features/dashboard/presentation/screens/dashboard_sections.h"

#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"
#include "app/core/state/provider_container.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace morvik {

QVBoxLayout* dashboardPageColumn(QWidget& screen, int maxWidth) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("dashboardContent"));
    content->setMaximumWidth(maxWidth);
    auto* centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    // Takes the width on offer up to maxWidth: with 1200 as the limit, a page 1500 wide still
    // gives content 1200 wide.
    centred->addWidget(content, 1);
    scaffold->column()->addLayout(centred);
    scaffold->column()->addStretch();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    return column;
}

std::function<void()> dashboardGoTo(ProviderContainer& container, const QString& path) {
    // Holds the container by reference, so the container must outlive the callback; the router is
    // looked up at each call.
    return [&container, path] {
        if (const auto router = container.read(appRouterProvider)) router->go(path);
    };
}

} // namespace morvik
