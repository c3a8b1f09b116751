/*
 * Holds the small helpers from which fee pages are put together: navigation through the app
 * router, a scaffold with one stretching slot, and a plain column of rows. The router is read from
 * the container at each navigation, so no helper keeps one.
 */
#include "app/features/fees/presentation/fee_list_page.h"

#include "app/core/presentation/widgets/content_slot.h"
#include "app/core/presentation/widgets/screen_scaffold.h"
#include "app/core/router/app_router.h"
#include "app/core/router/app_router_provider.h"

#include <QtWidgets/QVBoxLayout>

namespace morvik {

std::function<void()> feeGoingTo(ProviderContainer& container, const QString& path) {
    // The path is copied into the closure, but the container is held by reference and must outlive
    // the widget that keeps the callback.
    return [&container, path] { container.read(appRouterProvider)->go(path); };
}

void feePush(ProviderContainer& container, const QString& location, std::any extra) {
    container.read(appRouterProvider)->push(location, std::move(extra));
}

ContentSlot* feeSlotPage(QWidget& screen, ScreenScaffold** scaffoldOut) {
    ScreenScaffold* scaffold = ScreenScaffold::fill(screen);
    auto* slot = new ContentSlot;
    scaffold->column()->addWidget(slot, 1);
    if (scaffoldOut) *scaffoldOut = scaffold;
    return slot;
}

QWidget* feeRowColumn(const std::vector<QWidget*>& rows, int spacing) {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    for (QWidget* row : rows)
        column->addWidget(row);
    column->addStretch();
    return list;
}

} // namespace morvik
