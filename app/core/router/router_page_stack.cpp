/*
 * Keeps the single widget of a stacked layout in step with the router. Each stackChanged signal
 * runs showTop, which has buildPage turn the router's current entry into a widget and then swaps
 * it in. shownFrameRoute_ carries over from one navigation to the next whether the outermost frame
 * on screen can be kept.
 */
#include "app/core/router/router_page_stack.h"

#include "app/core/router/app_router.h"
#include "app/core/router/route_error_page.h"

#include <QtWidgets/QStackedLayout>

namespace morvik {

RouterPageStack::RouterPageStack(std::shared_ptr<AppRouter> router, QWidget* parent)
    : QWidget(parent), router_(std::move(router)), layout_(new QStackedLayout(this)) {
    connect(router_.get(), &AppRouter::stackChanged, this, &RouterPageStack::showTop);
    // The signal reports only later changes, so the entry that is already current is shown here.
    showTop();
}

QWidget* RouterPageStack::currentPage() const {
    return layout_->currentWidget();
}

void RouterPageStack::showTop() {
    QWidget* previous = layout_->currentWidget();
    QWidget* next = buildPage(router_->current());
    // A reused frame comes back as the current widget; going on would remove and delete the page
    // still on show.
    if (next == previous) return;
    layout_->addWidget(next);
    layout_->setCurrentWidget(next);
    if (previous) {
        layout_->removeWidget(previous);
        // Later: the old page may be the sender of the click that navigated.
        previous->deleteLater();
    }
}

QWidget* RouterPageStack::errorPage(const RouteEntry& entry) {
    shownFrameRoute_ = nullptr;
    // Held weakly so that the page's callback does not keep the router alive.
    const std::weak_ptr<AppRouter> router = router_;
    return new RouteErrorPage(entry.state.matchedLocation, [router](const QString& location) {
        if (const auto live = router.lock()) live->go(location);
    });
}

QWidget* RouterPageStack::buildPage(const RouteEntry& entry) {
    if (!entry.match) return errorPage(entry);

    const auto& chain = entry.match->chain;
    auto inner = chain.rbegin();
    while (inner != chain.rend() && !(*inner)->page)
        ++inner;
    if (inner == chain.rend()) return errorPage(entry);

    auto outermostFrame = chain.rend();
    for (auto outer = std::next(inner); outer != chain.rend(); ++outer) {
        if ((*outer)->frame) outermostFrame = outer;
    }
    QWidget* page = (*inner)->page(entry.state);
    // For a chain of A (frame), B (frame), C (page), inner is C and outermostFrame is A. Only B
    // wraps the page here; A is left to the reuse check below.
    for (auto outer = std::next(inner); outer != outermostFrame; ++outer) {
        if ((*outer)->frame) page = (*outer)->frame(entry.state, page);
    }
    if (outermostFrame == chain.rend()) {
        shownFrameRoute_ = nullptr;
        return page;
    }
    const Route* frameRoute = *outermostFrame;
    if (frameRoute == shownFrameRoute_) {
        if (auto* shown = dynamic_cast<RouteFrame*>(layout_->currentWidget())) {
            shown->showPage(entry.state, page);
            return layout_->currentWidget();
        }
    }
    shownFrameRoute_ = frameRoute;
    return frameRoute->frame(entry.state, page);
}

} // namespace morvik
