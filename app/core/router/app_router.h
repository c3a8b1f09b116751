#pragma once

#include "app/core/router/route_tree.h"

#include "morvik/platform/subscription.h"

#include <QtCore/QObject>

#include <any>
#include <functional>
#include <optional>
#include <vector>

namespace morvik {

// One page of the stack: where the navigation ended and the routes serving it; no match means the
// error page.
struct RouteEntry {
    RouteState state;
    std::optional<RouteMatch> match{};
    bool redirectLimitHit = false; // the chain of redirects ran away or came back on itself
};

// Our URL router: ordered routes, a gate consulted before every location is shown, and a page stack.
class AppRouter final : public QObject {
    Q_OBJECT
public:
    using Redirect = std::function<std::optional<QString>(const RouteState& state)>;
    static constexpr int redirectLimit = 5;

    AppRouter(std::vector<Route> routes, Redirect redirect, const QString& initialLocation, QObject* parent = nullptr);

    // Replaces the whole stack with `location` (path with optional query).
    void go(const QString& location, std::any extra = {});
    // Stacks `location` on top of the current page.
    void push(const QString& location, std::any extra = {});
    // Removes the top page when there is one below it; false when there is nothing to go back to.
    bool pop();
    bool canPop() const { return stack_.size() > 1; }
    // Runs the gate again for the current page (the signed-in user or the tenant session changed).
    void refresh();
    // Keeps the gate's refreshes back until every hold has ended; one asked for meanwhile runs then, with
    // the state of that moment. Navigation the user asks for (go, push, pop) is never held.
    Subscription holdRefreshes();

    const RouteEntry& current() const { return stack_.back(); }
    const std::vector<RouteEntry>& stack() const { return stack_; }

Q_SIGNALS:
    void stackChanged();

private:
    RouteEntry resolve(const QString& location, std::any extra) const;

    std::vector<Route> routes_;
    Redirect redirect_;
    std::vector<RouteEntry> stack_;
    int refreshHolds_ = 0;
    bool refreshDue_ = false;
};

// The line of the error page naming the location no route serves.
QString noScreenMatchesText(const QString& path);

} // namespace morvik
