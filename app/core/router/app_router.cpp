/*
 * Turns location strings into stack entries by asking the redirect callback until it has no other
 * target, then matching the final path against the route tree. The constructor, go, push, pop and
 * refresh all go through resolve, so no entry reaches the stack without the gate's answer. The
 * stack holds at least one entry from construction on, which is why pop and refresh may read its
 * back. Both ask the gate again about an entry already stacked, and a different outcome replaces
 * the whole stack.
 */
#include "app/core/router/app_router.h"

#include <QtCore/QPointer>
#include <QtCore/QSet>

#include <utility>

namespace morvik {
namespace {

RouteState stateFor(const QString& location, std::any extra) {
    const QUrl uri(location);
    QString path = uri.path();
    if (path.isEmpty()) path = QStringLiteral("/");
    return RouteState{.matchedLocation = path, .uri = uri, .extra = std::move(extra)};
}

// Whether the gate, asked again, leaves the page where it is.
bool sameOutcome(const RouteEntry& checked, const RouteEntry& shown) {
    return checked.state.matchedLocation == shown.state.matchedLocation &&
           checked.redirectLimitHit == shown.redirectLimitHit;
}

} // namespace

AppRouter::AppRouter(std::vector<Route> routes, Redirect redirect, const QString& initialLocation, QObject* parent)
    : QObject(parent), routes_(std::move(routes)), redirect_(std::move(redirect)) {
    stack_.push_back(resolve(initialLocation, {}));
}

RouteEntry AppRouter::resolve(const QString& location, std::any extra) const {
    RouteEntry entry{.state = stateFor(location, std::move(extra))};
    QSet<QString> visited{entry.state.matchedLocation};
    for (int redirects = 0;; ++redirects) {
        const std::optional<QString> target = redirect_ ? redirect_(entry.state) : std::nullopt;
        if (!target) break;
        // A redirect drops the extra of the original navigation; only an entry that was not
        // redirected keeps it.
        RouteState next = stateFor(*target, {});
        // Five redirects are followed and a sixth target is the error. A gate that sends "/a" to
        // "/b" and "/b" back to "/a" stops at its second answer, with "/a" as the location shown.
        if (redirects == redirectLimit || visited.contains(next.matchedLocation)) {
            entry.state = std::move(next);
            entry.redirectLimitHit = true;
            return entry; // shown as the error page
        }
        visited.insert(next.matchedLocation);
        entry.state = std::move(next);
    }
    // The match points into routes_, so that vector must not change while entries exist.
    if (auto match = matchRoute(routes_, entry.state.matchedLocation)) {
        entry.state.pathParameters = match->pathParameters;
        entry.match = std::move(match);
    }
    return entry;
}

void AppRouter::go(const QString& location, std::any extra) {
    stack_.assign(1, resolve(location, std::move(extra)));
    Q_EMIT stackChanged();
}

void AppRouter::push(const QString& location, std::any extra) {
    stack_.push_back(resolve(location, std::move(extra)));
    Q_EMIT stackChanged();
}

bool AppRouter::pop() {
    if (!canPop()) return false;
    stack_.pop_back();
    const RouteEntry& revealed = stack_.back();
    RouteEntry checked = resolve(revealed.state.uri.toString(), revealed.state.extra);
    if (!sameOutcome(checked, revealed)) {
        stack_.assign(1, std::move(checked));
    }
    Q_EMIT stackChanged();
    return true;
}

void AppRouter::refresh() {
    if (refreshHolds_ > 0) {
        refreshDue_ = true;
        return;
    }
    const RouteEntry& top = stack_.back();
    RouteEntry checked = resolve(top.state.uri.toString(), top.state.extra);
    if (sameOutcome(checked, top)) return;
    stack_.assign(1, std::move(checked));
    Q_EMIT stackChanged();
}

Subscription AppRouter::holdRefreshes() {
    ++refreshHolds_;
    return Subscription([router = QPointer<AppRouter>(this)] {
        // The weak pointer lets a hold outlive the router. The flag is cleared before the refresh
        // runs, so one refresh answers however many were asked for meanwhile.
        if (!router || --router->refreshHolds_ > 0 || !std::exchange(router->refreshDue_, false)) return;
        router->refresh();
    });
}

QString noScreenMatchesText(const QString& path) {
    return QStringLiteral("No screen matches \u201C%1\u201D.").arg(path);
}

} // namespace morvik
