/*
 * Holds one draft together with the location and stack depth of its page. Both must match for the
 * draft to be taken, and each stack change drops it once another page, or none, stands at that
 * depth.
 */
#include "app/core/presentation/forms/page_drafts.h"

#include "app/core/router/app_router.h"

namespace morvik {

namespace {

QString pageDraftLocationOf(const RouteEntry& entry) {
    return entry.state.uri.toString();
}

} // namespace

PageDrafts::~PageDrafts() {
    QObject::disconnect(watching_);
}

void PageDrafts::keepAny(AppRouter& router, std::any draft) {
    forget();
    draft_ = std::move(draft);
    location_ = pageDraftLocationOf(router.current());
    depth_ = router.stack().size() - 1;
    // The connection has no receiver object to end it, so the destructor and forget must
    // disconnect it before `this` goes.
    watching_ = QObject::connect(&router, &AppRouter::stackChanged, [this, &router] { forgetUnlessStacked(router); });
}

std::any PageDrafts::takeAny(const AppRouter& router) {
    if (!draft_.has_value() || router.stack().size() - 1 != depth_ ||
        pageDraftLocationOf(router.current()) != location_)
        return {};
    std::any taken = std::move(draft_);
    forget();
    return taken;
}

void PageDrafts::forgetUnlessStacked(const AppRouter& router) {
    const auto& stack = router.stack();
    // Pages pushed above leave this depth untouched, so the draft survives them.
    if (stack.size() <= depth_ || pageDraftLocationOf(stack[depth_]) != location_) forget();
}

void PageDrafts::forget() {
    draft_.reset();
    QObject::disconnect(watching_);
}

const Provider<std::shared_ptr<PageDrafts>> pageDraftsProvider([](Ref&) { return std::make_shared<PageDrafts>(); },
                                                               "pageDraftsProvider");

} // namespace morvik
