#include "app/core/router/router_page_stack.h"

#include "app/core/router/app_router.h"
#include "app/core/router/route_error_page.h"

#include <QtWidgets/QStackedLayout>

namespace morvik {

RouterPageStack::RouterPageStack(std::shared_ptr<AppRouter> router, QWidget* parent)
    : QWidget(parent), router_(std::move(router)), layout_(new QStackedLayout(this)) {
    connect(router_.get(), &AppRouter::stackChanged, this, &RouterPageStack::showTop);
    showTop();
}

QWidget* RouterPageStack::currentPage() const {
    return layout_->currentWidget();
}

void RouterPageStack::showTop() {
    QWidget* previous = layout_->currentWidget();
    QWidget* next = buildPage(router_->current());
    layout_->addWidget(next);
    layout_->setCurrentWidget(next);
    if (previous) {
        layout_->removeWidget(previous);
        // Later: the old page may be the sender of the click that navigated.
        previous->deleteLater();
    }
}

QWidget* RouterPageStack::buildPage(const RouteEntry& entry) {
    const auto errorPage = [this, &entry] {
        const std::weak_ptr<AppRouter> router = router_;
        return new RouteErrorPage(entry.state.matchedLocation, [router](const QString& location) {
            if (const auto live = router.lock()) live->go(location);
        });
    };
    if (!entry.match) return errorPage();

    const auto& chain = entry.match->chain;
    auto inner = chain.rbegin();
    while (inner != chain.rend() && !(*inner)->page)
        ++inner;
    if (inner == chain.rend()) return errorPage();

    QWidget* page = (*inner)->page(entry.state);
    for (auto outer = std::next(inner); outer != chain.rend(); ++outer) {
        if ((*outer)->frame) page = (*outer)->frame(entry.state, page);
    }
    return page;
}

} // namespace morvik
