#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace morvik {

// What a navigation hands to the gate and to every page builder.
struct RouteState {
    QString matchedLocation; // the path without query
    QUrl uri;                // the full location, for query parameters
    QHash<QString, QString> pathParameters{};
    std::any extra{}; // whatever the navigating screen passed along

    QString queryParameter(const QString& name) const;
};

// One row of the route tree. A route without a pattern is a frame: it wraps the page of its matched
// child (the dashboard frame around every area page).
struct Route {
    using PageBuilder = std::function<QWidget*(const RouteState& state)>;
    using FrameBuilder = std::function<QWidget*(const RouteState& state, QWidget* child)>;

    QString pattern; // absolute at the top and in frames, relative below a parent; ":name" takes a segment
    QString name{};  // declared for reference; navigation goes by path
    PageBuilder page{};
    FrameBuilder frame{};
    std::vector<Route> children{};
};

// A frame that outlives its pages: for the next page below the same frame route the page stack hands
// the page to the frame it shows instead of building the frame again, so what the frame holds (a
// filter, a scroll position) stays. The frame owns the page and lets the previous one go.
class RouteFrame {
public:
    virtual ~RouteFrame() = default;
    virtual void showPage(const RouteState& state, QWidget* page) = 0;
};

// The routes a location resolved to, outermost first, with the path parameters they took.
struct RouteMatch {
    std::vector<const Route*> chain;
    QHash<QString, QString> pathParameters;
};

// Tries the routes in order; the first whose pattern (and, for a partial match, one of its children)
// covers the whole path wins. Matching is case-sensitive and works on whole segments.
std::optional<RouteMatch> matchRoute(const std::vector<Route>& routes, const QString& path);

} // namespace morvik
