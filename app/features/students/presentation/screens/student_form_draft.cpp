/*
 * Keeps one form's draft for the page it was left on, known by its address and its depth in the
 * router's stack, and drops it once that page leaves the stack.
 */
#include "app/features/students/presentation/screens/student_form_draft.h"

#include "app/core/router/app_router.h"

namespace morvik {

namespace {

QString locationOf(const RouteEntry& entry) {
    return entry.state.uri.toString();
}

} // namespace

StudentFormDrafts::~StudentFormDrafts() {
    QObject::disconnect(watching_);
}

void StudentFormDrafts::keep(AppRouter& router, StudentFormDraft draft) {
    // Ends the watch set for an earlier draft, which would otherwise go on beside the new one.
    forget();
    draft_ = std::move(draft);
    location_ = locationOf(router.current());
    depth_ = router.stack().size() - 1;
    watching_ = QObject::connect(&router, &AppRouter::stackChanged, [this, &router] { forgetUnlessStacked(router); });
}

std::optional<StudentFormDraft> StudentFormDrafts::take(const AppRouter& router) {
    if (!draft_ || router.stack().size() - 1 != depth_ || locationOf(router.current()) != location_)
        return std::nullopt;
    // Moving out leaves the optional engaged, so `forget` must still empty it.
    std::optional<StudentFormDraft> taken = std::move(draft_);
    forget();
    return taken;
}

void StudentFormDrafts::forgetUnlessStacked(const AppRouter& router) {
    const auto& stack = router.stack();
    // Testing the size first keeps the index in range.
    if (stack.size() <= depth_ || locationOf(stack[depth_]) != location_) forget();
}

void StudentFormDrafts::forget() {
    draft_.reset();
    QObject::disconnect(watching_);
}

const Provider<std::shared_ptr<StudentFormDrafts>>
    studentFormDraftsProvider([](Ref&) { return std::make_shared<StudentFormDrafts>(); }, "studentFormDraftsProvider");

} // namespace morvik
